// Extraction into the target folder: what is written, what is recorded, and
// archives whose entries are damaged or unsafe.
#include "extraction.h"
#include "launch.h"
#include "payload_locator.h"
#include "sfx_archive.h"

#include "container_kit.h"
#include "stub_runner.h"

#include <testsupport/scratch_folder.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <set>

namespace {

using testsupport::FixtureEntry;
using testsupport::ZipMethod;
namespace fs = std::filesystem;

// Outcome of one extraction in the tests; the record is read even after a failure, so a test can
// see what a partial run left behind.
struct extracted {
    unfurler::extraction_record record;
    // Filled from the record entries whose kept_aside is empty; entries that name a user's file
    // renamed aside are left out.
    std::vector<std::wstring> created_paths;  // the paths of record that the run created
    // Tests compare it with "" to assert success, since every caught failure is expected to carry
    // a message.
    std::string failure;  // what() of the failure, empty on success
};

// Builds a container of entries, opens it as the stub does and extracts it
// into target (with Cleanup on when cleanup says so).
extracted extract(const testsupport::ScratchFolder& scratch, const std::vector<FixtureEntry>& entries,
                  const fs::path& target, std::string archive_bytes = {}, bool cleanup = false)
{
    // The settings block is empty here; the extraction settings the test needs are set on the
    // opened archive below. Given archive bytes replace the zip built from entries, so
    // damaged-archive tests pass no entries.
    unfurler_test::container_parts parts;
    parts.settings = unfurler_test::settings_block({});
    parts.archive = archive_bytes.empty() ? unfurler_test::zip_bytes(entries) : archive_bytes;
    const fs::path container = scratch / "sfx.exe";
    unfurler_test::write_container(container, parts);

    // Opened with the same access and sharing that start_up uses for the stub's own file.
    unfurler::sfx_archive archive;
    archive.file.reset(::CreateFileW(container.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    // Only the offset is taken from the located payload; the settings text in it is not loaded.
    archive.archive_offset = unfurler::locate_payload(archive.file.get()).archive_offset;
    archive.settings.TargetDirectory = target.wstring();
    archive.settings.Cleanup = cleanup;
    extracted result;
    try {
        // Called without a launch hold, so no entry is treated as the launch file. The failure is
        // caught here so the record built so far is still returned.
        unfurler::extract_archive(archive, result.record);
    } catch (const std::exception& error) {
        result.failure = error.what();
    }
    for (const unfurler::recorded_path& recorded : result.record)
        if (recorded.kept_aside.empty())
            result.created_paths.push_back(recorded.path);
    return result;
}

// An empty relative name stands for root itself, so L"" in an expected list means the target
// folder.
std::vector<std::wstring> under(const fs::path& root, std::initializer_list<const wchar_t*> relative)
{
    std::vector<std::wstring> paths;
    for (const wchar_t* path : relative)
        paths.push_back(*path ? (root / path).wstring() : root.wstring());
    return paths;
}

// The target is created by the run and listed first; each folder comes before the files below it,
// and an entry name given twice is listed twice with the later data winning.
TEST(Extraction, RecordsCreatedFoldersThenFilesAndFolderEntriesOnly)
{
    testsupport::ScratchFolder scratch;
    const fs::path target = scratch / "target";
    const auto result = extract(scratch,
                                {{"dir/file.txt", "one"},
                                 {"dir/sub/", ""},
                                 {"deep/er/x.bin", std::string(1000, 'x'), ZipMethod::bzip2},
                                 {"empty.txt", "", ZipMethod::stored},
                                 {"dir/file.txt", "two", ZipMethod::stored}},
                                target);
    ASSERT_EQ(result.failure, "");
    fs::path t = target;
    // "dir/sub/" adds only dir\sub, since dir was already made for dir/file.txt; "deep/er/x.bin"
    // adds deep and deep\er before the file.
    EXPECT_EQ(result.created_paths,
              under(t, {L"", L"dir", L"dir\\file.txt", L"dir\\sub", L"deep", L"deep\\er", L"deep\\er\\x.bin",
                        L"empty.txt", L"dir\\file.txt"}));
    EXPECT_EQ(testsupport::readFile(target / "dir" / "file.txt"), "two");
    EXPECT_EQ(testsupport::readFile(target / "deep" / "er" / "x.bin"), std::string(1000, 'x'));
    EXPECT_TRUE(fs::is_directory(target / "dir" / "sub"));
    EXPECT_EQ(fs::file_size(target / "empty.txt"), 0u);
}

// "a/d/e/" records a\d and a\d\e but not a again, because the first entry already created it.
TEST(Extraction, FolderEntriesRecordEveryFolderTheyCreateOutermostFirst)
{
    testsupport::ScratchFolder scratch;
    const fs::path target = scratch / "t";
    const auto result = extract(scratch, {{"a/b/", ""}, {"a/b/c.txt", "c"}, {"a/d/e/", ""}}, target);
    ASSERT_EQ(result.failure, "");
    EXPECT_EQ(result.created_paths, under(target, {L"", L"a", L"a\\b", L"a\\b\\c.txt", L"a\\d", L"a\\d\\e"}));
}

// The target, empty and full exist before the run. "./" and "./setup.cmd" resolve into the target,
// and "new//deep/./" collapses to new\deep, recording new then new\deep.
TEST(Extraction, FoldersThatExistedBeforeAreNeverRecorded)
{
    testsupport::ScratchFolder scratch;
    const fs::path target = scratch / "t";
    fs::create_directories(target / "empty");
    testsupport::writeFile(target / "full" / "mine.txt", "mine");
    const auto result = extract(scratch,
                                {{"./", ""}, {"empty/", ""}, {"full/", ""}, {"full/sub/", ""}, {"full/x.txt", "x"},
                                 {"./setup.cmd", "s"}, {"new//deep/./", ""}},
                                target);
    ASSERT_EQ(result.failure, "");
    // The target, empty and full were there: only what the run made is listed.
    EXPECT_EQ(result.created_paths,
              under(target, {L"full\\sub", L"full\\x.txt", L"setup.cmd", L"new", L"new\\deep"}));
}

// Unlike the test above, the target does not exist yet, so the "./" entry creates it and records
// it first.
TEST(Extraction, ATargetFolderEntryRecordsTheTargetOnlyWhenItCreatesIt)
{
    testsupport::ScratchFolder scratch;
    const fs::path target = scratch / "uuid";
    const auto result = extract(scratch, {{"./", ""}, {"./run.cmd", "r"}}, target);
    ASSERT_EQ(result.failure, "");
    EXPECT_EQ(result.created_paths, under(target, {L"", L"run.cmd"}));
}

// One byte over the chunk size forces a second write holding only the last byte. Markers every
// 4093 bytes and a final 'Z' make a shifted or lost chunk show up in the comparison.
TEST(Extraction, AnEntryAboveOneChunkIsWrittenInTwo)
{
    testsupport::ScratchFolder scratch;
    std::string data(unfurler::extraction_chunk_size + 1, '\0');
    for (std::size_t i = 0; i < data.size(); i += 4093)
        data[i] = static_cast<char>('a' + i % 26);
    data.back() = 'Z';
    const auto result = extract(scratch, {{"big.bin", data}}, scratch / "t");
    ASSERT_EQ(result.failure, "");
    EXPECT_TRUE(testsupport::readFile(scratch / "t" / "big.bin") == data);
}

// The expected text is only a prefix (rfind at 0); code 5 is the Windows access-denied error
// returned when creating over a read-only file.
TEST(Extraction, AReadOnlyFileAtAnEntryPathFails)
{
    testsupport::ScratchFolder scratch;
    testsupport::writeFile(scratch / "t" / "locked.txt", "old");
    ::SetFileAttributesW((scratch / "t" / "locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    const auto result = extract(scratch, {{"locked.txt", "new"}}, scratch / "t");
    EXPECT_EQ(result.failure.rfind("Could not create file " + (scratch / "t" / "locked.txt").string() + ". Error code: 5", 0),
              0u)
        << result.failure;
    EXPECT_EQ(testsupport::readFile(scratch / "t" / "locked.txt"), "old");
}

// Each case gets a fresh scratch folder, and the target's parent "a" is absent at the start. If
// "a" still does not exist afterwards, nothing was written, not even first.txt or dir/, which come
// before the unsafe entry.
TEST(Extraction, UnsafeNamesFailTheRunBeforeAnythingIsWritten)
{
    struct unsafe {
        const char* name;
        const char* reason;
    };
    const unsafe cases[] = {
        {"../escape.txt", " leads outside the target folder."},
        {"ok/../../escape.txt", " leads outside the target folder."},
        {"/escape.txt", " leads outside the target folder."},
        {"C:/escape.txt", " leads outside the target folder."},
        {"x.txt:stream", " leads outside the target folder."},
        {"CON", " names a device (such as CON or NUL), not a file in the target folder."},
        {"sub/nul.txt", " names a device (such as CON or NUL), not a file in the target folder."},
        {"Com1/x", " names a device (such as CON or NUL), not a file in the target folder."},
        {"lpt9 .log", " names a device (such as CON or NUL), not a file in the target folder."},
        {"aux/", " names a device (such as CON or NUL), not a file in the target folder."},
        {".", " names no file in the target folder."},
    };
    for (const unsafe& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchFolder scratch;
        const auto result = extract(scratch, {{"first.txt", "1"}, {"dir/", ""}, {c.name, "evil"}}, scratch / "a" / "t");
        // Every reason is framed the same way: "The entry ", the name as stored, the reason, then
        // " The archive is corrupt.".
        EXPECT_EQ(result.failure, std::string("The entry ") + c.name + c.reason + " The archive is corrupt.");
        EXPECT_TRUE(result.created_paths.empty());
        EXPECT_FALSE(fs::exists(scratch / "a"));
        EXPECT_FALSE(fs::exists(scratch / "escape.txt"));
        // Checked on the real drive, since "C:/escape.txt" must not resolve into the target.
        EXPECT_FALSE(fs::exists("C:/escape.txt"));
    }
}

// With Cleanup on, a user's file that an entry replaces is renamed aside in
// its folder first and recorded; cleanup deletes the run's file and renames
// the user's back. Names given twice stack up and unwind in order.
TEST(Extraction, WithCleanupTheUsersFilesAreKeptAsideAndPutBack)
{
    // Trace of the names: readme.txt goes aside to ".unfurler-kept". s.txt goes to "-2" because
    // the stale file holds ".unfurler-kept". The second n.txt moves the run's own first n.txt
    // aside. The second readme.txt takes "-2" because ".unfurler-kept" already holds the user's
    // file.
    testsupport::ScratchFolder scratch;
    const fs::path target = scratch / "t";
    testsupport::writeFile(target / "readme.txt", "mine");
    testsupport::writeFile(target / "sub" / "s.txt", "my s");
    // Left by an earlier run that was killed: taken, so the next name is used.
    testsupport::writeFile(target / "sub" / "s.txt.unfurler-kept", "older");
    auto result = extract(scratch,
                          {{"readme.txt", "new readme"},
                           {"sub/s.txt", "new s"},
                           {"new/n.txt", "n1"},
                           {"new/n.txt", "n2"},
                           {"readme.txt", "newer readme"}},
                          target, {}, /* cleanup */ true);
    ASSERT_EQ(result.failure, "");
    const std::wstring readme = (target / "readme.txt").wstring();
    const std::wstring kept_readme = readme + L".unfurler-kept";
    const std::wstring s_txt = (target / "sub" / "s.txt").wstring();
    const std::wstring n_txt = (target / "new" / "n.txt").wstring();
    EXPECT_EQ(result.record, (unfurler::extraction_record{
                                 {readme, kept_readme},
                                 {readme, {}},
                                 {s_txt, s_txt + L".unfurler-kept-2"},
                                 {s_txt, {}},
                                 {(target / "new").wstring(), {}},
                                 {n_txt, {}},
                                 {n_txt, n_txt + L".unfurler-kept"},
                                 {n_txt, {}},
                                 {readme, readme + L".unfurler-kept-2"},
                                 {readme, {}},
                             }));
    EXPECT_EQ(testsupport::readFile(target / "readme.txt"), "newer readme");
    EXPECT_EQ(testsupport::readFile(fs::path(kept_readme)), "mine");
    EXPECT_EQ(testsupport::readFile(target / "sub" / "s.txt.unfurler-kept-2"), "my s");

    // Undone from the end of the record back to the start: each run file is deleted and its kept
    // file renamed back, then the new folder goes. Only the user's files and the stale kept file
    // remain.
    unfurler::remove_extracted(result.record);
    EXPECT_TRUE(result.record.empty());
    std::set<fs::path> left;
    for (const auto& item : fs::recursive_directory_iterator(target))
        left.insert(item.path());
    EXPECT_EQ(left, (std::set<fs::path>{target / "readme.txt", target / "sub", target / "sub" / "s.txt",
                                        target / "sub" / "s.txt.unfurler-kept"}));
    EXPECT_EQ(testsupport::readFile(target / "readme.txt"), "mine");
    EXPECT_EQ(testsupport::readFile(target / "sub" / "s.txt"), "my s");
    EXPECT_EQ(testsupport::readFile(target / "sub" / "s.txt.unfurler-kept"), "older");
}

// The old text is longer than the new one, so reading back exactly "new" shows the file was
// truncated, not partly overwritten.
TEST(Extraction, WithoutCleanupTheUsersFilesAreOverwritten)
{
    testsupport::ScratchFolder scratch;
    const fs::path target = scratch / "t";
    testsupport::writeFile(target / "readme.txt", "mine, longer than the new text");
    const auto result = extract(scratch, {{"readme.txt", "new"}}, target);
    ASSERT_EQ(result.failure, "");
    // Without Cleanup no file is renamed aside: the only entry has an empty kept_aside.
    EXPECT_EQ(result.record, (unfurler::extraction_record{{(target / "readme.txt").wstring(), {}}}));
    EXPECT_EQ(testsupport::readFile(target / "readme.txt"), "new");
    EXPECT_FALSE(fs::exists(target / "readme.txt.unfurler-kept"));
}

// With Cleanup on, the read-only file is neither renamed aside nor recorded, so cleanup has
// nothing to put back.
TEST(Extraction, AReadOnlyFileIsNeitherKeptAsideNorReplacedWithCleanupOn)
{
    testsupport::ScratchFolder scratch;
    testsupport::writeFile(scratch / "t" / "locked.txt", "old");
    ::SetFileAttributesW((scratch / "t" / "locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    const auto result = extract(scratch, {{"locked.txt", "new"}}, scratch / "t", {}, /* cleanup */ true);
    EXPECT_EQ(result.failure.rfind("Could not create file " + (scratch / "t" / "locked.txt").string(), 0), 0u)
        << result.failure;
    EXPECT_TRUE(result.record.empty());
    EXPECT_EQ(testsupport::readFile(scratch / "t" / "locked.txt"), "old");
    EXPECT_FALSE(fs::exists(scratch / "t" / "locked.txt.unfurler-kept"));
    ::SetFileAttributesW((scratch / "t" / "locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The stored data of the only entry: a local header (30 bytes, then the name).
std::string with_damaged_data(std::string zip, std::size_t name_length)
{
    // The offset counts on an empty extra field, so data starts right after the name; the third
    // data byte is flipped by XOR with 0x55.
    zip[30 + name_length + 2] ^= 0x55;
    return zip;
}

TEST(Extraction, ChecksumMismatchFailsNamingTheEntry)
{
    testsupport::ScratchFolder scratch;
    // 9 is the length of "setup.exe", the only entry's name.
    const std::string zip =
        with_damaged_data(unfurler_test::zip_bytes({{"setup.exe", "payload bytes", ZipMethod::stored}}), 9);
    const auto result = extract(scratch, {}, scratch / "t", zip);
    // The message names the entry by its path in the target, not by its name in the archive.
    EXPECT_EQ(result.failure, "The checksum of " + (scratch / "t" / "setup.exe").string() +
                                  " does not match. The archive is corrupt.");
}

TEST(Extraction, DataShorterThanItsSizeFailsNamingTheEntry)
{
    testsupport::ScratchFolder scratch;
    std::string zip = unfurler_test::zip_bytes({{"a.txt", "0123456789", ZipMethod::stored}});
    // Claim 20 bytes in the local and the central header; the stored data holds 10.
    zip[22] = 20;
    // Finds the central header by its signature; this archive holds one entry, so the first match
    // is its header.
    const std::size_t central = zip.find(std::string("PK\x01\x02", 4));
    zip[central + 24] = 20;
    const auto result = extract(scratch, {}, scratch / "t", zip);
    EXPECT_NE(result.failure.find((scratch / "t" / "a.txt").string()), std::string::npos) << result.failure;
    EXPECT_NE(result.failure.find("The archive is corrupt."), std::string::npos) << result.failure;
}

// A whole stub run with LaunchExe set to the damaged probe.exe; the run must fail before it starts
// the program.
TEST(Extraction, DamagedPayloadIsNeverLaunched)
{
    testsupport::ScratchFolder scratch;
    unfurler_test::container_parts parts;
    parts.settings = unfurler_test::settings_block({{"TargetDirectory", "t"}, {"LaunchExe", "probe.exe"}});
    parts.archive = with_damaged_data(
        unfurler_test::zip_bytes({{"probe.exe", unfurler_test::probe_image(), ZipMethod::stored}}), 9);
    unfurler_test::write_container(scratch / "sfx.exe", parts);
    const fs::path log = scratch / "probe.log";
    ::SetEnvironmentVariableW(L"UNFURLER_PROBE_LOG", log.c_str());
    // The environment variable tells the probe where to write its log, so a missing log afterwards
    // shows probe.exe was never started.
    const auto outcome = unfurler_test::run_stub(scratch / "sfx.exe", {}, scratch.path());
    ::SetEnvironmentVariableW(L"UNFURLER_PROBE_LOG", nullptr);
    // Exit code 1 marks a failed run, and exactly one failure message was shown; it names
    // probe.exe.
    EXPECT_EQ(outcome.exit_code, 1u);
    ASSERT_EQ(outcome.shown.size(), 1u);
    EXPECT_NE(unfurler_test::narrow(outcome.shown[0]).find("probe.exe"), std::string::npos);
    EXPECT_FALSE(fs::exists(log));
}

}  // namespace
