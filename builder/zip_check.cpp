#include "zip_check.h"

#include <sfx/archive_read_ahead.h>
#include <sfx/archive_walk.h>
#include <sfx/file_byte_source.h>
#include <vetra/text_conversion.h>

#include <minizip/unzip.h>

#include <string>
#include <vector>

namespace stubsmith {

namespace {

unreadable_zip_error refused(const std::string& zip_name, const sfx::archive_error& error)
{
    return unreadable_zip_error("The zip file " + zip_name + " holds an entry that the self-extractor refuses: " +
                                error.what());
}

// The first four bytes of the file, fewer when it is shorter.
std::string leading_bytes(HANDLE zip)
{
    char bytes[4] = {};
    DWORD read = 0;
    if (!::SetFilePointerEx(zip, LARGE_INTEGER{}, nullptr, FILE_BEGIN) ||
        !::ReadFile(zip, bytes, sizeof bytes, &read, nullptr /* synchronous */))
        return {};
    return std::string(bytes, read);
}

}  // namespace

void check_zip_readable(HANDLE zip, const std::wstring& zip_path)
{
    const std::string name = vetra::to_narrow(zip_path, CP_ACP);
    const std::string start = leading_bytes(zip);
    // A zip without entries is its end record alone.
    if (start == std::string("PK\x05\x06", 4))
        throw unreadable_zip_error("The zip file " + name + " holds no entries.");
    // The stub finds the archive by the signature of its first local header.
    if (start != std::string("PK\x03\x04", 4))
        throw unreadable_zip_error("The zip file " + name + " does not start with a local file header.");

    // The stub's own reader and walk, over the zip at offset 0: whatever
    // the stub would refuse on every client is refused here.
    sfx::archive_read_state state;
    state.source = sfx::file_byte_source(zip);
    zlib_filefunc_def functions = sfx::read_ahead_file_functions(state);
    sfx::unique_zip_reader reader;
    std::vector<sfx::archive_entry> entries;
    try {
        reader = sfx::open_archive(functions);
        entries = sfx::walk_archive(reader.get());
    } catch (const sfx::archive_error& error) {
        if (error.which() == sfx::archive_error::kind::unreadable)
            throw unreadable_zip_error("The central directory of the zip file " + name + " cannot be read.");
        throw refused(name, error);
    }
    if (entries.empty())
        throw unreadable_zip_error("The zip file " + name + " holds no entries.");

    for (const sfx::archive_entry& entry : entries) {
        // Opening an entry's data reads its local header, as the stub will.
        if (unzOpenCurrentFile(reader.get()) != UNZ_OK)
            throw unreadable_zip_error("The entry " + entry.name + " of the zip file " + name + " cannot be read.");
        unzCloseCurrentFile(reader.get());
        // The data as the stub reads it: whole, and with its checksum.
        try {
            sfx::check_entry_data(reader.get(), entry);
        } catch (const sfx::archive_error& error) {
            throw refused(name, error);
        }
        if (entry.index + 1 < entries.size() && unzGoToNextFile(reader.get()) != UNZ_OK)
            throw unreadable_zip_error("The central directory of the zip file " + name + " cannot be read.");
    }
}

}  // namespace stubsmith
