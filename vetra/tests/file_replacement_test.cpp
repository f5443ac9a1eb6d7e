/*
 * Tests file_replacement: create makes a partial file next to the destination, named after it with
 * the given tag and a counter, and commit puts its bytes in place of the destination. If the
 * object is destroyed without a successful commit, the partial file is removed and the destination
 * is left as it was. The checks count folder entries so that any file left behind shows up.
 */
#include <vetra/file_replacement.h>

#include <testsupport/scratch_folder.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::ScratchFolder;
using testsupport::writeFile;

// Counts every entry in the folder, files and subfolders alike, without recursing.
std::size_t filesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(FileReplacement, TheDestinationChangesOnlyAtCommit)
{
    ScratchFolder folder;
    const fs::path destination = folder / "out.bin";
    writeFile(destination, "older");
    {
        vetra::file_replacement replacement;
        ASSERT_TRUE(replacement.create(destination.wstring(), L"writer"));
        EXPECT_EQ(fs::path(replacement.partial_path()), folder / "out.bin.writer-0.partial");
        writeFile(replacement.partial_path(), "newer");
        EXPECT_EQ(readFile(destination), "older");
        ASSERT_TRUE(replacement.commit());
    }
    EXPECT_EQ(readFile(destination), "newer");
    // The single remaining entry shows the partial file was not left beside the destination.
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST(FileReplacement, WithoutCommitThePartialFileGoesAndTheDestinationStays)
{
    ScratchFolder folder;
    const fs::path destination = folder / "out.bin";
    writeFile(destination, "older");
    {
        vetra::file_replacement replacement;
        ASSERT_TRUE(replacement.create(destination.wstring(), L"writer"));
        writeFile(replacement.partial_path(), "half of it");
    }
    EXPECT_EQ(readFile(destination), "older");
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

// A file that already has the partial name (a user's, or another run's) is
// neither used nor removed.
TEST(FileReplacement, AnExistingPartialNameIsLeftAlone)
{
    ScratchFolder folder;
    const fs::path destination = folder / "out.bin";
    writeFile(folder / "out.bin.writer-0.partial", "someone else's");
    {
        vetra::file_replacement replacement;
        ASSERT_TRUE(replacement.create(destination.wstring(), L"writer"));
        // The counter moves past a taken name instead of opening the existing file.
        EXPECT_EQ(fs::path(replacement.partial_path()), folder / "out.bin.writer-1.partial");
    }
    EXPECT_EQ(readFile(folder / "out.bin.writer-0.partial"), "someone else's");
    EXPECT_FALSE(fs::exists(destination));
}

TEST(FileReplacement, AMissingFolderIsNotCreated)
{
    ScratchFolder folder;
    vetra::file_replacement replacement;
    EXPECT_FALSE(replacement.create((folder / "no" / "out.bin").wstring(), L"writer"));
    // Read right after create, before any other call can change the last error.
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(fs::exists(folder / "no"));
}

// A destination that cannot be replaced (held open without delete sharing)
// keeps its bytes; the partial file still goes.
TEST(FileReplacement, AFailedCommitKeepsTheDestination)
{
    ScratchFolder folder;
    const fs::path destination = folder / "out.bin";
    writeFile(destination, "older");
    {
        // Sharing only reads, with no delete sharing, stops the destination from being replaced
        // while this handle is open.
        HANDLE held = ::CreateFileW(destination.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        vetra::file_replacement replacement;
        ASSERT_TRUE(replacement.create(destination.wstring(), L"writer"));
        writeFile(replacement.partial_path(), "newer");
        EXPECT_FALSE(replacement.commit());
        ::CloseHandle(held);
    }
    EXPECT_EQ(readFile(destination), "older");
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

}  // namespace
