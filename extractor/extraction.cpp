#include "extraction.h"

#include "archive_file_functions.h"
#include "free_space_check.h"
#include "target_free_space.h"
#include "stub_errors.h"
#include "trace_points.h"

#include <sfx/archive_walk.h>
#include <sfx/entry_paths.h>
#include <vetra/errors.h>
#include <vetra/file_system.h>
#include <vetra/paths.h>
#include <vetra/text_conversion.h>
#include <vetra/unique_handle.h>
#include <vetra/utf8_entry_names.h>
#include <vetra/whole_write.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

namespace unfurler {

namespace {

// Decompressed data goes to the file through a buffer of this size (or the
// entry's size when smaller).
constexpr std::uint32_t write_buffer_size = 1024 * 1024;

// A kept-aside name that is taken (a file left by an earlier run) is skipped
// for the next number, this many times at most.
constexpr unsigned kept_aside_attempts = 100;

std::string narrow(const std::wstring& path)
{
    return vetra::to_narrow(path, CP_ACP);
}

[[noreturn]] void fail_with_last_error(const std::string& message)
{
    throw vetra::win32_error(message, ::GetLastError());
}

// Creates folder with its missing parents and records each folder made,
// outermost first; one that exists already belongs to the user and is left
// out.
void create_folders(extraction_record& record, const std::wstring& folder)
{
    for (std::wstring& created : vetra::create_directories(folder))
        record.push_back({std::move(created), {}});
}

void extract_folder(extraction_record& record, std::wstring path)
{
    path.pop_back();
    trace_point(28, trace_level::verbose, {path});
    create_folders(record, path);
}

// Decompresses the next size bytes of the open entry into buffer. The reader
// returns less than asked only at the end of the entry's data.
void fill_buffer(unzFile zip, unsigned char* buffer, std::uint32_t size, std::uint64_t chunk,
                 const std::wstring& path)
{
    std::uint32_t filled = 0;
    while (filled < size) {
        const int read = unzReadCurrentFile(zip, buffer + filled, size - filled);
        if (read < 0)
            fail_with_last_error("Could not decompress chunk " + std::to_string(chunk) + " of file " + narrow(path));
        if (read == 0)
            throw corrupt_payload_error("The data of " + narrow(path) + " ends early. The archive is corrupt.");
        filled += static_cast<std::uint32_t>(read);
    }
}

// Renames the user's file at path to a free kept-aside name in its folder
// and records that, so cleanup can put it back. Raises vetra::win32_error
// "Could not keep the existing file PATH aside" when it cannot be renamed.
void keep_aside(extraction_record& record, const std::wstring& path)
{
    for (unsigned attempt = 1; attempt <= kept_aside_attempts; ++attempt) {
        const std::wstring kept = kept_aside_name(path, attempt);
        if (::MoveFileExW(path.c_str(), kept.c_str(), /* flags: never replace */ 0)) {
            record.push_back({path, kept});
            return;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            throw vetra::win32_error("Could not keep the existing file " + narrow(path) + " aside", error);
    }
    throw vetra::win32_error("Could not keep the existing file " + narrow(path) + " aside", ERROR_ALREADY_EXISTS);
}

// Creates path anew for reading and writing, shared as sharing says (reading
// and writing for all but the launch file). A file that exists is truncated,
// or, with keep_existing, first kept aside (see keep_aside) and recorded in
// record. Windows refuses to overwrite a read-only file; where the file system
// would let it through (root under Wine), it is refused the same way, and it
// is never kept aside. A new name is tried first, so the common case costs a
// single lookup of the name. An empty handle reports its error in
// GetLastError.
vetra::unique_file create_output_file(extraction_record& record, const std::wstring& path, DWORD sharing,
                                      bool keep_existing)
{
    auto create = [&path, sharing](DWORD disposition) {
        return vetra::unique_file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                sharing, /* security */ nullptr,
                                                disposition, FILE_ATTRIBUTE_NORMAL, /* template */ nullptr));
    };
    vetra::unique_file file = create(CREATE_NEW);
    if (file || ::GetLastError() != ERROR_FILE_EXISTS)
        return file;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    if (keep_existing && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        keep_aside(record, path);
        return create(CREATE_NEW);
    }
    return create(CREATE_ALWAYS);
}

}  // namespace

void extract_entry(extraction_record& record, unzFile zip, const std::wstring& path,
                   std::uint64_t uncompressed_size, bool keep_existing, launch_file_hold* launch_hold)
{
    if (!path.empty() && path.back() == L'\\') {
        extract_folder(record, path);
        return;
    }
    trace_point(29, trace_level::verbose, {path});

    create_folders(record, vetra::parent_path(path));

    const bool launch_file = launch_hold != nullptr && launch_hold->is_launch_file(path);
    if (launch_file)
        launch_hold->release();
    vetra::unique_file file =
        create_output_file(record, path, launch_file ? launch_file_extraction_sharing : FILE_SHARE_READ | FILE_SHARE_WRITE,
                           keep_existing);
    if (!file)
        fail_with_last_error("Could not create file " + narrow(path));
    record.push_back({path, {}});
    if (uncompressed_size == 0) {
        if (launch_file)
            launch_hold->hold_extracted(std::move(file), zip, path, uncompressed_size);
        return;
    }

    if (unzOpenCurrentFile(zip) != UNZ_OK)
        fail_with_last_error("Could not open file " + narrow(path));
    bool entry_open = true;
    struct entry_closer {
        unzFile zip;
        bool& open;
        ~entry_closer()
        {
            if (open)
                unzCloseCurrentFile(zip);
        }
    } close_entry{zip, entry_open};

    // The chunks number the data in the failure messages; the data itself
    // goes through one buffer.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(
        std::min<std::uint64_t>(uncompressed_size, write_buffer_size)));
    const std::uint64_t chunks = window_count(uncompressed_size);
    for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
        std::uint32_t remaining = extraction_window(uncompressed_size, chunk).length;
        while (remaining > 0) {
            const std::uint32_t piece = std::min<std::uint32_t>(remaining, static_cast<std::uint32_t>(buffer.size()));
            fill_buffer(zip, buffer.data(), piece, chunk, path);
            // A write that the volume cannot take (full, gone, quota) fails the
            // run with the system's error: the stub never writes through
            // mapped views, where such a failure would be an access fault.
            if (!vetra::write_whole(file.get(), buffer.data(), piece))
                fail_with_last_error("Could not write chunk " + std::to_string(chunk) + " of file " + narrow(path));
            remaining -= piece;
        }
    }

    entry_open = false;
    // The whole entry has been read, so the reader has compared the checksum.
    if (unzCloseCurrentFile(zip) == UNZ_CRCERROR)
        throw corrupt_payload_error("The checksum of " + narrow(path) + " does not match. The archive is corrupt.");
    if (launch_file)
        launch_hold->hold_extracted(std::move(file), zip, path, uncompressed_size);
}

void extract_archive(sfx_archive& archive, extraction_record& record, launch_file_hold* launch_hold)
{
    trace_point(30, trace_level::verbose);
    zlib_filefunc_def functions = archive_file_functions(archive);
    std::vector<sfx::archive_entry> entries;
    sfx::unique_zip_reader zip;
    // The whole directory is walked and every entry checked before anything
    // is written, so an unsafe entry fails the run with nothing on disk.
    try {
        zip = sfx::open_archive(functions);
        entries = sfx::walk_archive(zip.get());
    } catch (const sfx::archive_error& error) {
        throw corrupt_payload_error(std::string(error.what()) + " The archive is corrupt.");
    }

    const std::wstring& target = archive.settings.TargetDirectory;
    std::uint64_t total_size = 0;
    for (const sfx::archive_entry& entry : entries)
        total_size = add_entry_size(total_size, entry.uncompressed_size);
    check_target_free_space(target, total_size);
    // With cleanup on, the caller asked for the target to be left as it was:
    // a user's file that an entry replaces is kept aside and put back.
    const bool keep_existing = archive.settings.Cleanup;
    for (const sfx::archive_entry& entry : entries) {
        // A name flagged as UTF-8 was decoded by the walk; any other is in
        // the ANSI code page, as the toolset's own packages are written.
        const sfx::entry_path relative = sfx::entry_relative_path(
            (entry.flags & vetra::utf8_name_flag) != 0 ? entry.utf8_name : vetra::to_wide(entry.name, CP_ACP));
        const bool folder = relative.folder || entry.folder;
        std::wstring path = vetra::join_path(target, relative.relative);
        if (folder && (path.empty() || path.back() != L'\\'))
            path += L'\\';
        extract_entry(record, zip.get(), path, entry.uncompressed_size, keep_existing, launch_hold);

        if (entry.index + 1 == entries.size())
            break;
        if (unzGoToNextFile(zip.get()) != UNZ_OK)
            fail_with_last_error("Could not go to next file after " + narrow(path));
    }
    trace_point(31, trace_level::verbose);
}

}  // namespace unfurler
