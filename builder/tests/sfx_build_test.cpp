// build_sfx inside a test program that carries a stand-in stub as its
// resource "SFX" 101.
#include "layout_checks.h"
#include "sfx_build.h"
#include "version_resource.h"
#include "zip_check.h"

#include <sfx/container_layout.h>

#include <testsupport/fixture_zip.h>
#include <testsupport/program_run.h>
#include <testsupport/scratch_folder.h>

#include <vetra/errors.h>
#include <vetra/temp_files.h>
#include <vetra/unique_handle.h>

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using namespace stubsmith;
using testsupport::readFile;
using testsupport::ScratchFolder;
using testsupport::writeFile;
namespace fs = std::filesystem;

// The marker bytes are held as a string, so std::string::find can locate where the settings begin.
std::string marker()
{
    const auto bytes = sfx::compose_marker();
    return std::string(bytes.begin(), bytes.end());
}

// A self-extractor split at its marker and the zip's first signature.
struct Container {
    std::string stub, settings, archive;
};

// Splits at the first marker and at the first local-file signature after it. This holds only
// because the build refuses a stub that holds the marker and settings that hold the signature.
// When either is missing, the whole file comes back as the stub and EXPECT_NE has already recorded
// the failure.
Container split(const std::string& file)
{
    const std::size_t s = file.find(marker());
    EXPECT_NE(s, std::string::npos);
    const std::size_t z = file.find("PK\x03\x04", s);
    if (s == std::string::npos || z == std::string::npos)
        return {file, {}, {}};
    return {file.substr(0, s), file.substr(s, z - s), file.substr(z)};
}

// Collects names in the temp directory that start with sfx in any case and have more letters after
// it; comparing them before and after a build shows the build leaves no such file there.
std::set<std::wstring> settingsTempFiles()
{
    std::set<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(vetra::temp_directory())) {
        const std::wstring name = entry.path().filename().wstring();
        if (name.size() > 3 && _wcsnicmp(name.c_str(), L"sfx", 3) == 0)
            names.insert(name);
    }
    return names;
}

std::string sampleZip(const fs::path& path)
{
    using testsupport::ZipMethod;
    // The entries cover stored, directory, deflate and bzip2 cases. The second entry is the
    // directory bin/, which the damaged-header case names.
    testsupport::writeFixtureZip(path, {{"setup.cmd", "@echo off\r\nexit /b 7\r\n", ZipMethod::stored},
                                        {"bin/", "", ZipMethod::stored},
                                        {"bin/payload.dat", std::string(5000, 'x'), ZipMethod::deflate},
                                        {"config/deep/agent.ini", "[agent]\r\nname=one\r\n", ZipMethod::bzip2}});
    return readFile(path);
}

// gtest builds a new fixture for each test, so each test has its own ScratchFolder with its own
// pkg.zip and out.exe paths.
class SfxBuild : public ::testing::Test {
protected:
    ScratchFolder folder;
    fs::path zip = folder / "pkg.zip";
    fs::path output = folder / "out.exe";

    void build(const sfx::sfx_settings& settings = {}, const version_info& version = {})
    {
        build_sfx(output.wstring(), zip.wstring(), settings, version);
    }

    // Runs the build and expects it to fail with an exception of type Error
    // whose text begins with prefix, leaving the output as it was (byte for
    // byte, or missing) and no partial file behind.
    template <typename Error>
    void expectFailure(const std::string& prefix, const sfx::sfx_settings& settings = {},
                       const version_info& version = {})
    {
        const bool existed = fs::exists(output);
        const std::string before = existed ? readFile(output) : std::string();
        try {
            build(settings, version);
            ADD_FAILURE() << "no failure, expected " << prefix;
        } catch (const Error& error) {
            // rfind at position 0 matches only at the start, so this checks a prefix.
            EXPECT_EQ(std::string(error.what()).rfind(prefix, 0), 0u) << error.what();
        }
        EXPECT_EQ(fs::exists(output), existed);
        if (existed) {
            EXPECT_EQ(readFile(output), before) << "the older output was changed";
        }
        EXPECT_EQ(partialFiles(), 0) << prefix;
    }

    int partialFiles() const
    {
        int count = 0;
        // Counts .partial files in the test folder, where the build puts its partial file beside
        // the output.
        for (const auto& entry : fs::directory_iterator(folder.path()))
            count += entry.path().extension() == ".partial" ? 1 : 0;
        return count;
    }
};

TEST_F(SfxBuild, OutputIsStubThenSettingsThenZipAndRuns)
{
    const std::string zipBytes = sampleZip(zip);
    // The 3 MiB of filler is larger than the new file, so a leftover tail would break the size
    // check below.
    writeFile(output, std::string(3 << 20, 'o'));  // an older, larger file is replaced
    const auto tempBefore = settingsTempFiles();

    sfx::sfx_settings settings;
    settings.AllowOverride = true;
    settings.ArgumentPrefix = L"-!";
    settings.TargetDirectory = L"Ziel \x00e4\x00f6\x00fc \x4e2d";
    settings.LaunchExe = L"setup.cmd";
    settings.LaunchArguments = L"/q \x00e9t\x00e9";
    settings.Cleanup = true;
    build(settings);

    const std::string file = readFile(output);
    const Container parts = split(file);
    EXPECT_EQ(parts.stub.substr(0, 2), "MZ");
    // The keys come out in a fixed order that differs from the order set above, each line ends in
    // CR LF, and the wide texts appear as UTF-8 bytes.
    EXPECT_EQ(parts.settings,
              marker() +
                  "\r\nAllowOverride=1\r\nArgumentPrefix=-!\r\nLaunchArguments=/q \xc3\xa9t\xc3\xa9\r\nCleanup=1\r\n"
                  "LaunchExe=setup.cmd\r\nTargetDirectory=Ziel \xc3\xa4\xc3\xb6\xc3\xbc \xe4\xb8\xad\r\nShowErrors=0\r\n");
    EXPECT_EQ(parts.archive, zipBytes);
    // The sizes add up, so nothing sits between or after the three parts.
    EXPECT_EQ(file.size(), parts.stub.size() + parts.settings.size() + zipBytes.size());
    EXPECT_EQ(settingsTempFiles(), tempBefore);

    // The stand-in stub exits with its argument count: the image is still a
    // program after the resource update and the append.
    fs::copy_file(output, folder / "copy.exe");
    const auto run = testsupport::runProgram(folder / "copy.exe", std::vector<std::wstring>{L"a", L"b"}, folder.path());
    EXPECT_EQ(run.exitCode, 2u);
}

TEST_F(SfxBuild, DefaultSettingsWriteZerosAndEmptyTexts)
{
    sampleZip(zip);
    build();
    // Unset booleans are written as 0 and unset texts as empty values, with every key still
    // present.
    EXPECT_EQ(split(readFile(output)).settings,
              marker() + "\r\nAllowOverride=0\r\nArgumentPrefix=\r\nLaunchArguments=\r\nCleanup=0\r\nLaunchExe=\r\n"
                         "TargetDirectory=\r\nShowErrors=0\r\n");
}

// A zip of exactly size bytes: one stored entry filled up to that size.
std::string zipOfSize(const fs::path& path, std::size_t size)
{
    using testsupport::ZipMethod;
    // A zip with an empty stored entry measures the fixed overhead. Stored content then adds its
    // own length, so filling size minus overhead reaches size exactly, which the EXPECT_EQ
    // confirms.
    testsupport::writeFixtureZip(path, {{"fill.bin", "", ZipMethod::stored}});
    const std::size_t overhead = static_cast<std::size_t>(fs::file_size(path));
    std::string fill(size - overhead, '\0');
    // Every 4096th byte gets a varying non-zero value; offset 8192, for example, gets
    // 8192/4096*7+1 = 15. A chunk copied to the wrong place would then not match.
    for (std::size_t i = 0; i < fill.size(); i += 4096)
        fill[i] = static_cast<char>(i / 4096 * 7 + 1);
    testsupport::writeFixtureZip(path, {{"fill.bin", fill, ZipMethod::stored}});
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes.size(), size);
    return bytes;
}

TEST_F(SfxBuild, ZipsOfOneChunkAndOfOneByteMoreAreCopiedWhole)
{
    // zip_chunk_size is copied through one mapped window; one byte more needs a second window of a
    // single byte at offset zip_chunk_size.
    for (const std::uint32_t size : {zip_chunk_size, zip_chunk_size + 1}) {
        const std::string bytes = zipOfSize(zip, size);
        build();
        const std::string file = readFile(output);
        ASSERT_GT(file.size(), bytes.size());
        EXPECT_TRUE(file.compare(file.size() - bytes.size(), bytes.size(), bytes) == 0) << size;
        const std::size_t settingsEnd = file.size() - bytes.size();
        // The settings end with the ShowErrors line right where the zip starts, so no byte is lost
        // or added at the seam.
        EXPECT_TRUE(file.compare(settingsEnd - 14, 14, "ShowErrors=0\r\n") == 0) << size;
    }
}

TEST_F(SfxBuild, FailuresBeforeTheStubWriteLeaveAnExistingOutputAlone)
{
    writeFile(output, "older");
    try {
        build();
        ADD_FAILURE() << "missing zip accepted";
    } catch (const vetra::win32_error& error) {
        // Code 2 is the Windows file-not-found error from opening the missing zip.
        EXPECT_EQ(error.code(), 2u);
        EXPECT_EQ(std::string(error.what()).rfind("Failed to open zip file. Error code: 2: ", 0), 0u);
    }

    // A zip of 2 GiB (sparse) is refused before the output is touched.
    {
        vetra::unique_file big(::CreateFileW(zip.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(big);
        LARGE_INTEGER size;
        // This is exactly 2 GiB, which check_archive_size refuses before the output is opened.
        size.QuadPart = 0x80000000LL;
        ASSERT_TRUE(::SetFilePointerEx(big.get(), size, nullptr, FILE_BEGIN));
        ASSERT_TRUE(::SetEndOfFile(big.get()));
    }
    EXPECT_THROW(build(), layout_error);
    EXPECT_EQ(readFile(output), "older");
}

TEST_F(SfxBuild, ZipsTheReaderCannotReadAreRefusedBeforeTheOutputIsTouched)
{
    const std::string valid = sampleZip(zip);
    const std::size_t central = valid.find("PK\x01\x02");
    // Searching from 4 skips the first entry's header at offset 0.
    const std::size_t second_local = valid.find("PK\x03\x04", 4);
    ASSERT_NE(central, std::string::npos);
    ASSERT_NE(second_local, std::string::npos);
    auto damaged = [&valid](std::size_t at) {
        std::string bytes = valid;
        // Overwriting the first byte of a signature is enough for the reader to reject that
        // record.
        bytes[at] = 'X';
        return bytes;
    };
    struct Refused {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const std::string name = zip.string();
    // The no-entries case is a lone 22-byte end-of-central-directory record; the no-end-record
    // case drops that many bytes from the end of a valid zip.
    const Refused cases[] = {
        {"empty file", "", "The zip file " + name + " does not start with a local file header."},
        {"text", "not a zip at all", "The zip file " + name + " does not start with a local file header."},
        {"stub in front", "MZ" + valid, "The zip file " + name + " does not start with a local file header."},
        {"no entries", std::string("PK\x05\x06", 4) + std::string(18, '\0'), "The zip file " + name + " holds no entries."},
        {"no end record", valid.substr(0, valid.size() - 22),
         "The central directory of the zip file " + name + " cannot be read."},
        {"damaged directory", damaged(central), "The central directory of the zip file " + name + " cannot be read."},
        {"damaged second header", damaged(second_local),
         "The entry bin/ of the zip file " + name + " cannot be read."},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(zip, c.bytes);
        // Each case runs twice: first with no output, which must stay missing, then with an older
        // output, which must keep its bytes.
        fs::remove(output);
        expectFailure<unreadable_zip_error>(c.message);
        writeFile(output, "older");
        EXPECT_THROW(build(), unreadable_zip_error);
        EXPECT_EQ(readFile(output), "older");
    }
}

// The build writes beside the output and swaps only a complete file in, so
// a failure at any step keeps an older output whole.
TEST_F(SfxBuild, FailuresAfterTheStubWriteKeepTheOlderOutput)
{
    writeFile(output, "older");
    sampleZip(zip);
    version_info version;
    version.file_version = L"1.2.3.4.5";
    version.product_version = L"1";
    // Five version parts are refused after the stub is already written, so the older output must
    // survive a late failure.
    expectFailure<std::invalid_argument>("version", {}, version);
    version.file_version = L"1..2";
    // An empty part between dots fails the numeric conversion instead.
    expectFailure<boost::bad_lexical_cast>("bad lexical cast", {}, version);
    version.file_version = L"1.2";
    // 33000 characters make the serialised version resource too long.
    version.company_name.assign(33000, L'c');
    expectFailure<version_resource_too_long>("Version information too long", {}, version);
    // Version strings whose UTF-16 bytes spell the settings marker would make
    // the stub find its settings inside itself.
    version.company_name = L"Firma \x565B\x4B45\x4653\x5D58";
    expectFailure<layout_error>("The SFX Stub holds the settings marker", {}, version);
    // Only one of the two versions: no version resource, so no marker either.
    version.product_version.clear();
    build({}, version);
    EXPECT_NE(readFile(output), "older");
    EXPECT_EQ(partialFiles(), 0);
    // Without an older output, a failure leaves none.
    fs::remove(output);
    version.product_version = L"1";
    version.file_version = L"1.2.3.4.5";
    expectFailure<std::invalid_argument>("version", {}, version);
}

TEST_F(SfxBuild, StubAndSettingsMustFitTheFirstMiBLess4Bytes)
{
    const std::string zipBytes = sampleZip(zip);
    build();
    // used is the stub plus the default settings, the part that must stay within the limit.
    const std::size_t used = static_cast<std::size_t>(fs::file_size(output)) - zipBytes.size();

    sfx::sfx_settings settings;
    // Each added ASCII character adds one byte of settings text, so this fills the window to
    // exactly max_stub_and_settings_size.
    settings.LaunchArguments.assign(sfx::max_stub_and_settings_size - used, L'a');
    build(settings);
    EXPECT_EQ(fs::file_size(output), sfx::max_stub_and_settings_size + zipBytes.size());

    settings.LaunchArguments += L'a';
    // One more byte gives 1048573, one over the limit, so the limit is 1048572, the first MiB less
    // 4 bytes.
    expectFailure<layout_error>("The SFX Stub and its settings take 1048573 bytes", settings);
}

TEST_F(SfxBuild, SettingsThatHoldAZipSignatureAreRefused)
{
    sampleZip(zip);
    sfx::sfx_settings settings;
    // A launch name holding the signature would make the stub see its archive start inside the
    // settings.
    settings.LaunchExe = L"PK\x03\x04.exe";
    expectFailure<layout_error>("The SFX settings hold a zip signature", settings);
}

TEST_F(SfxBuild, OutputNamingTheZipFailsAndKeepsTheZip)
{
    const std::string zipBytes = sampleZip(zip);
    try {
        // The zip and the output are the same path. The zip is still open with writing denied, so
        // the writability check fails before any partial file or stub write.
        build_sfx(zip.wstring(), zip.wstring(), {}, {});
        ADD_FAILURE() << "zip overwritten by its own self-extractor";
    } catch (const vetra::win32_error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Failed to create output file", 0), 0u) << error.what();
    }
    EXPECT_EQ(readFile(zip), zipBytes);
}

}  // namespace
