// The walk over the central directory on archives held in memory, read
// through the same read-ahead file functions that the stub and the builder
// use.
#include <sfx/archive_read_ahead.h>
#include <sfx/archive_walk.h>

#include <testsupport/fixture_zip.h>
#include <testsupport/scratch_folder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::FixtureEntry;

// The in-memory archive a test reads; its address is the context of every source callback.
struct memory_source {
    std::string bytes;
};

// Copies what lies at position, up to size, and never fails: past the end it gives 0 bytes, which
// the read-ahead reader treats as the end of the source.
bool read_memory_at(void* context, std::uint64_t position, void* buffer, std::uint32_t size, std::uint32_t& read)
{
    const std::string& bytes = static_cast<memory_source*>(context)->bytes;
    read = 0;
    if (position < bytes.size()) {
        read = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, bytes.size() - position));
        std::memcpy(buffer, bytes.data() + position, read);
    }
    return true;
}

bool memory_size(void* context, std::uint64_t& size)
{
    size = static_cast<memory_source*>(context)->bytes.size();
    return true;
}

int no_error(void*)
{
    return 0;
}

// A fixed nonzero code for a seek before the source's start.
int negative_seek(void*)
{
    return 131;
}

// Writes the entries as a zip with the fixture writer into a scratch folder and gives back the
// file's bytes.
std::string zip_bytes(const std::vector<FixtureEntry>& entries)
{
    testsupport::ScratchFolder folder;
    testsupport::writeFixtureZip(folder / "a.zip", entries);
    return testsupport::readFile(folder / "a.zip");
}

// The result of a walk: the entries, or the failure's kind and text.
struct walked {
    std::vector<sfx::archive_entry> entries;
    std::optional<sfx::archive_error::kind> kind;
    std::string failure;
};

// Walks bytes whose zip starts archive_offset bytes in, catching an archive_error into kind and
// failure. memory and state are declared before the reader, so the reader, destroyed when the try
// block ends, never outlives what its callbacks use.
walked walk(std::string bytes, std::uint64_t archive_offset = 0)
{
    memory_source memory{std::move(bytes)};
    sfx::archive_read_state state;
    // In the order of the source's fields: context, read, size, last error, negative-seek error.
    state.source = {&memory, read_memory_at, memory_size, no_error, negative_seek};
    state.archive_offset = archive_offset;
    zlib_filefunc_def functions = sfx::read_ahead_file_functions(state);
    walked result;
    try {
        const sfx::unique_zip_reader zip = sfx::open_archive(functions);
        result.entries = sfx::walk_archive(zip.get());
        // The reader is back on the first entry.
        char name[300] = {};
        if (!result.entries.empty()) {
            // walk_archive must leave the reader on the first entry; reading that entry's name
            // back shows it did.
            EXPECT_EQ(unzGetCurrentFileInfo64(zip.get(), nullptr, name, sizeof name - 1, nullptr, 0, nullptr, 0),
                      UNZ_OK);
            EXPECT_EQ(std::string(name), result.entries.front().name);
        }
    } catch (const sfx::archive_error& error) {
        // which() gives the kind the walk threw, what() the text the tests compare in full.
        result.kind = error.which();
        result.failure = error.what();
    }
    return result;
}

// The 16-bit entry counts of the end record set to count.
std::string with_entry_count(std::string bytes, std::uint16_t count)
{
    // rfind takes the last end-of-central-directory signature. In that record, bytes 8 and 10
    // begin the two little-endian counts, entries on this disk and entries in total.
    const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    bytes[end + 8] = bytes[end + 10] = static_cast<char>(count & 0xFF);
    bytes[end + 9] = bytes[end + 11] = static_cast<char>(count >> 8);
    return bytes;
}

TEST(ArchiveWalk, GivesEveryEntryInDirectoryOrderWithItsSizes)
{
    const std::string big(5000, 'x');
    // The folder entry sits between two files, so the order checked is the directory's and not a
    // sorted one. "exit 0\r\n" is 8 bytes.
    const walked result = walk(zip_bytes({{"setup.cmd", "exit 0\r\n"}, {"bin/", ""}, {"bin/big.dat", big}}));
    ASSERT_FALSE(result.kind) << result.failure;
    ASSERT_EQ(result.entries.size(), 3u);
    EXPECT_EQ(result.entries[0].name, "setup.cmd");
    EXPECT_EQ(result.entries[0].uncompressed_size, 8u);
    EXPECT_EQ(result.entries[1].name, "bin/");
    EXPECT_EQ(result.entries[1].index, 1u);
    EXPECT_EQ(result.entries[2].name, "bin/big.dat");
    EXPECT_EQ(result.entries[2].uncompressed_size, big.size());
    // 5000 repeated bytes pack below their size, which shows compressed_size is read from its own
    // field.
    EXPECT_LT(result.entries[2].compressed_size, big.size());
}

TEST(ArchiveWalk, ReadsAnArchiveBehindOtherBytes)
{
    const std::string zip = zip_bytes({{"a.txt", "a"}});
    // "stub and settings" is 17 bytes, so with archive_offset 17 the reader's offset 0 is the
    // zip's first byte.
    const walked result = walk("stub and settings" + zip, 17);
    ASSERT_FALSE(result.kind) << result.failure;
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].name, "a.txt");
}

TEST(ArchiveWalk, NamesUpToTheBufferAndSafeNamesPass)
{
    // 256 + 4 = 260 bytes, the most the name buffer takes. The other names show that "./" as a
    // folder, dots inside a level, a device name inside a longer level and COM10 all pass.
    const std::string longest = std::string(256, 'n') + ".txt";
    const walked result =
        walk(zip_bytes({{longest, "x"}, {"./", ""}, {"a..b/c.txt", "c"}, {"con-fig/x", "x"}, {"COM10", "x"}}));
    ASSERT_FALSE(result.kind) << result.failure;
    ASSERT_EQ(result.entries.size(), 5u);
    EXPECT_EQ(result.entries[0].name, longest);
}

TEST(ArchiveWalk, RefusesTheFirstUnsafeEntryByNameAndReason)
{
    struct refused {
        std::string name;
        std::string reason;
    };
    const std::string outside = " leads outside the target folder.";
    const std::string device = " names a device (such as CON or NUL), not a file in the target folder.";
    const std::vector<refused> cases = {
        {"../up.txt", outside},
        {"ok/../../up.txt", outside},
        {"/root.txt", outside},
        {"\\root.txt", outside},
        {"C:/drive.txt", outside},
        {"x.txt:stream", outside},
        {". ./up.txt", outside},
        {"sub/CON.txt", device},
        {"nul", device},
        {"LPT1 .log", device},
        {"aux/", device},
        {".", " names no file in the target folder."},
        {"./.", " names no file in the target folder."},
    };
    for (const refused& c : cases) {
        // The unsafe name comes second, after one that passes and before another unsafe one; the
        // failure must name the second, so the walk stops at the first refusal.
        const walked result = walk(zip_bytes({{"first.txt", "1"}, {c.name, "x"}, {"../never.txt", "x"}}));
        EXPECT_EQ(result.kind, sfx::archive_error::kind::refused_entry) << c.name;
        EXPECT_EQ(result.failure, "The entry " + c.name + c.reason);
    }
}

// A name flagged as UTF-8 is judged decoded, by the same rule; a folder may
// be marked by its MS-DOS attribute alone.
TEST(ArchiveWalk, JudgesNamesFlaggedAsUtf8Decoded)
{
    // Bit 11 of the general purpose flags, the zip standard's mark of a UTF-8 name.
    const std::uint16_t utf8 = 0x0800;
    struct flagged {
        std::string name;
        std::string failure;  // empty: the walk passes it
    };
    const std::string outside = " leads outside the target folder.";
    const std::string device = " names a device (such as CON or NUL), not a file in the target folder.";
    const std::string not_utf8 = " is marked as UTF-8 but is not valid UTF-8.";
    const std::vector<flagged> cases = {
        {"\xe4\xb8\x96\xe7\x95\x8c.txt", ""},                       // two Chinese characters
        {"\xd0\xbf\xd1\x80\xd0\xb8/\xd1\x84.txt", ""},              // Russian, a folder level
        {"\xef\xbc\x8e\xef\xbc\x8e/x.txt", ""},                      // fullwidth dots: a plain name
        {"\xd0\xbf/../../up.txt", "The entry \xd0\xbf/../../up.txt" + outside},
        {"\xd0\xbf/CON", "The entry \xd0\xbf/CON" + device},
        {"COM\xc2\xb9.txt", "The entry COM\xc2\xb9.txt" + device},     // COM with a superscript one
        {"\xc0\xae\xc0\xae/up.txt", "The name of the entry \xc0\xae\xc0\xae/up.txt" + not_utf8},  // overlong dots
        {"caf\xe9.txt", "The name of the entry caf\xe9.txt" + not_utf8},  // Latin-1, not UTF-8
    };
    for (const flagged& c : cases) {
        testsupport::FixtureEntry entry{c.name, "x"};
        entry.flags = utf8;
        const walked result = walk(zip_bytes({{"first.txt", "1"}, entry}));
        EXPECT_EQ(result.failure, c.failure) << c.name;
        if (c.failure.empty()) {
            ASSERT_EQ(result.entries.size(), 2u) << c.name;
            // Only flagged names get a decoded name, so it must be set here.
            EXPECT_FALSE(result.entries[1].utf8_name.empty()) << c.name;
        }
    }
    // The same bytes unflagged are ANSI text: the overlong dots are two
    // plain characters there, not "..".
    EXPECT_EQ(walk(zip_bytes({{"\xc0\xae\xc0\xae/up.txt", "x"}})).failure, "");

    testsupport::FixtureEntry dos_folder{"old", ""};
    // 0x10 is the MS-DOS directory attribute; 0x20 is the archive attribute, so that zero-length
    // entry is still a file.
    dos_folder.externalAttributes = 0x10;
    testsupport::FixtureEntry empty_file{"empty", ""};
    empty_file.externalAttributes = 0x20;
    const walked folders = walk(zip_bytes({dos_folder, {"old/in.txt", "in"}, empty_file}));
    ASSERT_EQ(folders.entries.size(), 3u) << folders.failure;
    EXPECT_TRUE(folders.entries[0].folder);
    EXPECT_FALSE(folders.entries[1].folder);
    EXPECT_FALSE(folders.entries[2].folder);
}

TEST(ArchiveWalk, RefusesANameLongerThanTheBuffer)
{
    const walked result = walk(zip_bytes({{"a.txt", "a"}, {std::string(300, 'n'), "x"}}));
    EXPECT_EQ(result.kind, sfx::archive_error::kind::refused_entry);
    // Entry 2 is index 1 plus one. The reader fills at most 260 bytes into the zeroed buffer, so
    // the text shows the first 260 characters.
    EXPECT_EQ(result.failure, "The name of entry 2 (" + std::string(260, 'n') + "...) is longer than 260 bytes.");
}

TEST(ArchiveWalk, UnreadableDirectoriesFailWithoutAnEntry)
{
    const std::string zip = zip_bytes({{"a.txt", "a"}, {"b.txt", "b"}});
    const std::size_t central = zip.find(std::string("PK\x01\x02", 4));
    std::string garbled = zip;
    // The third byte of the second central record's signature becomes 'X', so moving to that
    // record fails.
    garbled[zip.find(std::string("PK\x01\x02", 4), central + 4) + 2] = 'X';
    struct unreadable {
        const char* what;
        std::string bytes;
        std::string failure;
    };
    // Traced: a count of 3 over two records fails on moving to index 2, reported as entry 3; the
    // garbled second record fails at index 1, reported as entry 2.
    const std::vector<unreadable> cases = {
        {"end record cut", zip.substr(0, zip.size() - 10), "Could not read entry 1 of the directory of the compressed data."},
        {"cut in half", zip.substr(0, zip.size() / 2), "Could not open the compressed data."},
        {"end record alone", std::string("PK\x05\x06", 4) + std::string(18, '\0'), "Could not open the compressed data."},
        {"nothing", "", "Could not open the compressed data."},
        {"count larger than the directory", with_entry_count(zip, 3),
         "Could not read entry 3 of the directory of the compressed data."},
        {"second record garbled", garbled, "Could not read entry 2 of the directory of the compressed data."},
    };
    for (const unreadable& c : cases) {
        const walked result = walk(c.bytes);
        EXPECT_EQ(result.kind, sfx::archive_error::kind::unreadable) << c.what;
        EXPECT_EQ(result.failure, c.failure) << c.what;
    }
}

// The data of each entry, read as the stub reads it; "" when it reads whole.
std::vector<std::string> data_failures(std::string bytes)
{
    memory_source memory{std::move(bytes)};
    sfx::archive_read_state state;
    state.source = {&memory, read_memory_at, memory_size, no_error, negative_seek};
    zlib_filefunc_def functions = sfx::read_ahead_file_functions(state);
    // Outside any try: a fixture that cannot be opened fails the test through the exception.
    const sfx::unique_zip_reader zip = sfx::open_archive(functions);
    std::vector<std::string> failures;
    for (const sfx::archive_entry& entry : sfx::walk_archive(zip.get())) {
        try {
            sfx::check_entry_data(zip.get(), entry);
            failures.emplace_back();
        } catch (const sfx::archive_error& error) {
            failures.emplace_back(error.what());
        }
        // check_entry_data works on the current entry, so the loop steps forward after each one,
        // keeping pace with the walk's order.
        unzGoToNextFile(zip.get());
    }
    return failures;
}

TEST(ArchiveWalk, EntryDataMustReadWholeWithItsChecksum)
{
    using testsupport::ZipMethod;
    const std::string zip = zip_bytes({{"stored.txt", "stored data", ZipMethod::stored},
                                       {"deflated.txt", std::string(3000, 'd'), ZipMethod::deflate},
                                       {"bzip2.txt", "bzip2 data", ZipMethod::bzip2},
                                       {"empty.txt", "", ZipMethod::stored}});
    // Stored, deflated, bzip2 and empty data all read whole with matching checksums: four empty
    // strings.
    EXPECT_EQ(data_failures(zip), std::vector<std::string>(4));

    // A changed byte of the stored data, and a directory that claims more
    // bytes than the stored entry holds.
    std::string changed = zip;
    // Stored data lies in the file as is, so changing its first byte to 'S' is caught only by the
    // checksum.
    changed[changed.find("stored data")] = 'S';
    EXPECT_EQ(data_failures(changed)[0], "The checksum of stored.txt does not match.");
    std::string longer = zip;
    const std::size_t central = longer.find(std::string("PK\x01\x02", 4));
    // Byte 24 of a central record begins the uncompressed size, so "stored data" now claims 16
    // bytes instead of 11; the read after its 11 real bytes gives 0, which check_entry_data
    // reports as ending early.
    longer[central + 24] = static_cast<char>(longer[central + 24] + 5);
    // The first local header starts at offset 0, so byte 22 is its uncompressed size field.
    longer[22] = longer[central + 24];  // the local header agrees
    EXPECT_EQ(data_failures(longer)[0], "The data of stored.txt ends early.");
}

}  // namespace
