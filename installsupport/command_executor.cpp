#include "command_executor.h"

#include "disk_space.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace {

std::string decimal(std::uint64_t value)
{
    char text[100];
    std::snprintf(text, sizeof text, "%" PRIu64, value);
    return text;
}

}  // namespace

CommandResult CommandExecutor::GetDiskSpace(const std::string& path) const
{
    std::uint64_t freeBytes = 0;
    std::uint64_t totalBytes = 0;
    // A path the system rejects is not an error of this command: its counts
    // are reported as 0.
    QueryDiskFreeSpace(path, totalBytes, freeBytes);

    std::printf("nFreeBytes = %" PRId64 " bytes\n", static_cast<std::int64_t>(freeBytes));
    std::printf("nTotalBytes = %" PRId64 " bytes\n", static_cast<std::int64_t>(totalBytes));

    CommandResult result;
    result.succeeded = true;
    result.props = {{"Path", path}, {"FreeBytes", decimal(freeBytes)}, {"TotalBytes", decimal(totalBytes)}};
    return result;
}
