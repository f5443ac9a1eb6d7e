// The GetDiskSpace command hands its properties back; ConfigManager stores
// them. Neither reaches into the other.
#include "command_executor.h"
#include "config_manager.h"
#include "hostaid_run.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// windows.h (through the run helpers) names its window-property call SetProp.
#undef SetProp

namespace {

using Props = std::vector<std::pair<std::string, std::string>>;

TEST(HostaidCommandResult, GetDiskSpaceReturnsItsPropertiesInItsOrder)
{
    const std::string root = hostaid_test::missingDriveRoot();
    const CommandExecutor executor;
    const CommandResult result = executor.GetDiskSpace(root);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.props, (Props{{"Path", root}, {"FreeBytes", "0"}, {"TotalBytes", "0"}}));
}

TEST(HostaidCommandResult, ExecuteCommandStoresWhatTheCommandReturns)
{
    const std::string root = hostaid_test::missingDriveRoot();
    ConfigManager config;
    const char* const argv[] = {"Hostaid", "r.txt", "GetDiskSpace", root.c_str()};
    ASSERT_TRUE(config.ParseArgv(4, argv));
    // A stored value under the same key is replaced, others stay.
    config.SetProp("Path", "earlier");
    config.SetProp("Other", "kept");
    config.ExecuteCommand();
    EXPECT_EQ(config.GetErrorCode(), kErrorNone);
    EXPECT_EQ(config.GetProps(),
              (PropertyMap{{"FreeBytes", "0"}, {"Other", "kept"}, {"Path", root}, {"TotalBytes", "0"}}));
}

}  // namespace
