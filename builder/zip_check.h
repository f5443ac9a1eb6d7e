#pragma once
// The zip file read back through the zip reader before a self-extractor is
// built around it, so that no build succeeds with a zip that fails on every
// client.

#include <windows.h>

#include <stdexcept>
#include <string>

namespace stubsmith {

// A zip file that the self-extractor cannot read or would refuse to extract.
class unreadable_zip_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the zip file in zip (open for reading; its file position changes)
// the way the stub will, through the stub's walk over the directory: it must
// start with a local file header, its central directory must open and list
// at least one entry, every entry must pass the walk's checks (names the stub
// can read whole and extracts only inside its target), every entry's local
// header must be readable and its data must read whole with a matching
// checksum (sfx::check_entry_data). Raises unreadable_zip_error naming zip_path
// (ANSI code page): "The zip file PATH does not start with a local file
// header.", "The zip file PATH holds no entries.", "The central directory of
// the zip file PATH cannot be read.", "The zip file PATH holds an entry that
// the self-extractor refuses: " and the walk's reason, or "The entry NAME of
// the zip file PATH cannot be read.".
void check_zip_readable(HANDLE zip, const std::wstring& zip_path);

}  // namespace stubsmith
