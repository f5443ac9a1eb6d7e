#pragma once
// The walk over an archive's central directory that decides whether the stub
// extracts it at all. The stub runs it before it writes anything, and the
// builder runs the same walk over the zip it is given, so that no
// self-extractor is built around an archive that every client refuses. Needs
// no Windows header.

#include <vetra/unique_zip.h>

#include <minizip/unzip.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sfx {

// The longest entry name the stub reads whole (its name buffer's size).
inline constexpr std::size_t max_entry_name_size = 260;

// An archive the stub does not extract. what() says what is wrong, naming the
// entry where there is one, as a sentence of its own; the reader adds what it
// means for its user.
class archive_error : public std::runtime_error {
public:
    enum class kind {
        unreadable,      // the directory or an entry's record cannot be read
        refused_entry,   // an entry is readable but must not be extracted
    };
    archive_error(kind which, const std::string& reason) : std::runtime_error(reason), which_(which) {}
    kind which() const { return which_; }

private:
    kind which_;
};

// One entry as the central directory gives it.
struct archive_entry {
    std::uint64_t index = 0;               // position in the directory, from 0
    std::string name;                      // the stored bytes, at most max_entry_name_size
    std::uint64_t compressed_size = 0;
    std::uint64_t uncompressed_size = 0;
    std::uint32_t flags = 0;               // the general-purpose bit flag
    std::uint32_t external_attributes = 0;
    // For a name flagged as UTF-8, the name decoded (UTF-16 units); empty for
    // any other name, which is in the ANSI code page of the reader's system.
    std::wstring utf8_name;
    // A folder entry: its name ends in '/' or '\', or only its MS-DOS folder
    // attribute marks it (no data, no slash), as old DOS tools wrote folders.
    bool folder = false;
};

// An open zip reader, closed when it goes.
using vetra::unique_zip_reader;

// Opens the archive that functions present. Raises archive_error (unreadable)
// "Could not open the compressed data." when the reader finds no archive.
unique_zip_reader open_archive(zlib_filefunc_def& functions);

// Reads every record of the central directory, in order, and checks each
// entry: its record must be readable, its name at most max_entry_name_size
// bytes (a cut name would land elsewhere), a name flagged as UTF-8 must be
// well-formed UTF-8, and the name (decoded, when flagged) must pass
// vetra::check_entry_name and name a file or folder (see names_no_file). The
// count is read in 64 bits: a Zip64 count read in 32 bits could pass a
// damaged archive off as an empty one. Returns the entries and leaves zip on
// the first one. Raises archive_error at the first entry that fails.
std::vector<archive_entry> walk_archive(unzFile zip);

// Reads the data of the current entry of zip (entry, as the walk gave it) as
// the stub's extraction reads it: up to its uncompressed size, which must
// arrive whole, with the checksum compared at the end. Raises archive_error
// (refused_entry) "The data of NAME cannot be read.", "The data of NAME ends
// early." or "The checksum of NAME does not match.".
void check_entry_data(unzFile zip, const archive_entry& entry);

}  // namespace sfx
