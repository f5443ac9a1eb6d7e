// A self-extractor built by Stubsmith starts its command script through the
// cmd.exe of the system folder that the stub itself sees. A 32-bit stub on
// 64-bit Windows sees System32 redirected to SysWOW64 and so runs the 32-bit
// cmd.exe, which reports the x86 architecture to the script; a path that
// named the native folder (Sysnative) would start the 64-bit one. The target
// folders are the two program folders of a 64-bit system, which a 32-bit
// process reaches under their own names.
#include <testsupport/fixture_zip.h>
#include <testsupport/program_run.h>
#include <testsupport/scratch_folder.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::ScratchFolder;
using testsupport::withCrLf;

// Records the architecture that cmd.exe reports and the script's own folder.
const char* const kScript =
    "@echo off\r\n"
    ">\"%KIT_RECORD%\" echo %PROCESSOR_ARCHITECTURE%\r\n"
    ">>\"%KIT_RECORD%\" echo %~dp0\r\n"
    "exit /b 7\r\n";

// The architecture a command interpreter of this build's bitness reports.
constexpr const char* kOwnArchitecture = sizeof(void*) == 4 ? "x86" : "AMD64";

// Removes the target folder after a run, and its parent if the test made it.
class MadeFolder {
public:
    explicit MadeFolder(const fs::path& folder)
        : folder_(folder), parentWasThere_(fs::exists(folder.parent_path()))
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    ~MadeFolder()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        if (!parentWasThere_)
            fs::remove(folder_.parent_path(), ignored);
    }
    MadeFolder(const MadeFolder&) = delete;
    MadeFolder& operator=(const MadeFolder&) = delete;

private:
    fs::path folder_;
    bool parentWasThere_;
};

TEST(SelfExtractorSystemFolder, RunsTheScriptThroughTheCmdOfItsOwnViewFromEitherProgramFolder)
{
    ScratchFolder folder;
    testsupport::writeFixtureZip(folder / "pkg.zip", {{"setup.cmd", kScript, testsupport::ZipMethod::stored},
                                                      {"data/payload.txt", "payload"}});
    for (const std::wstring target : {L"C:\\Program Files (x86)\\Kit", L"C:\\Program Files\\Kit"}) {
        const std::string what = fs::path(target).string();
        const MadeFolder made{fs::path(target)};
        const fs::path sfx = folder / "kit.exe";
        fs::remove(sfx);
        const auto build = testsupport::runProgram(
            testsupport::programBesideTests(L"Stubsmith.exe"),
            std::vector<std::wstring>{L"--zip", L"pkg.zip", L"--sfx", L"kit.exe", L"--launch-exe", L"setup.cmd",
                                      L"--target-dir", target, L"--cleanup"},
            folder.path());
        ASSERT_EQ(build.exitCode, 0u) << what << ": " << build.output;

        const fs::path record = folder / "record.txt";
        fs::remove(record);
        ::SetEnvironmentVariableW(L"KIT_RECORD", record.c_str());
        const auto run = testsupport::runProgram(sfx, std::vector<std::wstring>{}, folder.path());
        ::SetEnvironmentVariableW(L"KIT_RECORD", nullptr);
        EXPECT_FALSE(run.timedOut) << what;
        EXPECT_EQ(run.exitCode, 7u) << what << ": the script's exit code is passed through";
        ASSERT_TRUE(fs::exists(record)) << what << ": the script did not run";
        EXPECT_EQ(readFile(record), withCrLf(std::string(kOwnArchitecture) + "\n" + what + "\\\n")) << what;
        // Cleaned up as shipped: nothing of the kit is left in the target.
        EXPECT_FALSE(fs::exists(fs::path(target) / "setup.cmd")) << what;
        EXPECT_FALSE(fs::exists(fs::path(target) / "data" / "payload.txt")) << what;
    }
}

}  // namespace
