#include "extraction.h"

#include "archive_file_functions.h"
#include "entry_names.h"
#include "free_space_check.h"
#include "target_free_space.h"
#include "stub_errors.h"
#include "trace_points.h"

#include <vetra/entry_names.h>
#include <vetra/errors.h>
#include <vetra/file_system.h>
#include <vetra/paths.h>
#include <vetra/text_conversion.h>
#include <vetra/unique_handle.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

namespace unfurler {

namespace {

constexpr std::size_t entry_name_buffer_size = 260;

// Decompressed data goes to the file through a buffer of this size (or the
// entry's size when smaller).
constexpr std::uint32_t write_buffer_size = 1024 * 1024;

// A kept-aside name that is taken (a file left by an earlier run) is skipped
// for the next number, this many times at most.
constexpr unsigned kept_aside_attempts = 100;

struct zip_closer {
    void operator()(unzFile zip) const { unzClose(zip); }
};
using unique_zip = std::unique_ptr<void, zip_closer>;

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

// Writes size bytes of buffer at the file's position. A write that the
// volume cannot take (full, gone, quota) fails the run with the system's
// error; the stub never writes through mapped views, where such a failure
// would be an access fault instead of an error.
void write_buffer(HANDLE file, const unsigned char* buffer, std::uint32_t size, std::uint64_t chunk,
                  const std::wstring& path)
{
    std::uint32_t written_total = 0;
    while (written_total < size) {
        DWORD written = 0;
        if (!::WriteFile(file, buffer + written_total, size - written_total, &written, /* overlapped */ nullptr))
            fail_with_last_error("Could not write chunk " + std::to_string(chunk) + " of file " + narrow(path));
        if (written == 0)
            throw vetra::win32_error("Could not write chunk " + std::to_string(chunk) + " of file " + narrow(path),
                                     ERROR_WRITE_FAULT);
        written_total += written;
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
            write_buffer(file.get(), buffer.data(), piece, chunk, path);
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

namespace {

// The current entry's name and size, as the directory gives them; index
// counts from 0, for the message. A name longer than the 260-byte buffer
// fails the run: written under a cut name, the entry would land elsewhere.
struct entry_info {
    std::string name;
    std::uint64_t uncompressed_size = 0;
};

entry_info current_entry(unzFile zip, std::uint64_t index)
{
    char name[entry_name_buffer_size + 1] = {};
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name, entry_name_buffer_size, /* extra */ nullptr, 0,
                                /* comment */ nullptr, 0) != UNZ_OK)
        throw corrupt_payload_error("Could not read entry " + std::to_string(index + 1) +
                                    " of the directory of the compressed data. The archive is corrupt.");
    if (info.size_filename > entry_name_buffer_size)
        throw corrupt_payload_error("The name of entry " + std::to_string(index + 1) + " (" + name +
                                    "...) is longer than 260 bytes. The archive is corrupt.");
    return {name, info.uncompressed_size};
}

// Refuses a name that would write outside the target folder or to a device,
// or that names no file: all are signs of a damaged or hostile archive.
void check_name(const std::string& name)
{
    const std::wstring wide = vetra::to_wide(name, CP_ACP);
    switch (vetra::check_entry_name(wide)) {
    case vetra::entry_name_verdict::leads_outside:
        throw corrupt_payload_error("The entry " + name + " leads outside the target folder. The archive is corrupt.");
    case vetra::entry_name_verdict::names_device:
        throw corrupt_payload_error("The entry " + name +
                                    " names a device (such as CON or NUL), not a file in the target folder."
                                    " The archive is corrupt.");
    case vetra::entry_name_verdict::stays_inside:
        break;
    }
    const entry_path path = entry_relative_path(wide);
    if (path.relative.empty() && !path.folder)
        throw corrupt_payload_error("The entry " + name + " names no file in the target folder. The archive is corrupt.");
}

// Walks the whole directory once and checks every name, so that an unsafe
// entry fails the run before anything is written. Returns the sum of the
// entries' uncompressed sizes.
std::uint64_t check_all_names(unzFile zip, std::uint64_t count)
{
    std::uint64_t total_size = 0;
    for (std::uint64_t index = 0; index < count; ++index) {
        const entry_info entry = current_entry(zip, index);
        check_name(entry.name);
        total_size = add_entry_size(total_size, entry.uncompressed_size);
        if (index + 1 < count && unzGoToNextFile(zip) != UNZ_OK)
            throw corrupt_payload_error("Could not read entry " + std::to_string(index + 2) +
                                        " of the directory of the compressed data. The archive is corrupt.");
    }
    if (count > 0 && unzGoToFirstFile(zip) != UNZ_OK)
        throw corrupt_payload_error("Could not read entry 1 of the directory of the compressed data."
                                    " The archive is corrupt.");
    return total_size;
}

}  // namespace

void extract_archive(sfx_archive& archive, extraction_record& record, launch_file_hold* launch_hold)
{
    trace_point(30, trace_level::verbose);
    zlib_filefunc_def functions = archive_file_functions(archive);
    unique_zip zip(unzOpen2(/* path */ nullptr, &functions));
    if (!zip)
        throw corrupt_payload_error("Could not open the compressed data. The archive is corrupt.");
    // The entry count in 64 bits: a Zip64 count read in 32 bits could turn
    // into 0 and let a damaged archive pass as an empty one.
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK)
        throw corrupt_payload_error("Could not read the directory of the compressed data. The archive is corrupt.");
    const std::uint64_t total_size = check_all_names(zip.get(), global.number_entry);

    const std::wstring& target = archive.settings.TargetDirectory;
    check_target_free_space(target, total_size);
    // With cleanup on, the caller asked for the target to be left as it was:
    // a user's file that an entry replaces is kept aside and put back.
    const bool keep_existing = archive.settings.Cleanup;
    for (std::uint64_t index = 0; index < global.number_entry; ++index) {
        const entry_info entry = current_entry(zip.get(), index);
        const entry_path relative = entry_relative_path(vetra::to_wide(entry.name, CP_ACP));
        std::wstring path = vetra::join_path(target, relative.relative);
        if (relative.folder && (path.empty() || path.back() != L'\\'))
            path += L'\\';
        extract_entry(record, zip.get(), path, entry.uncompressed_size, keep_existing, launch_hold);

        if (index + 1 == global.number_entry)
            break;
        if (unzGoToNextFile(zip.get()) != UNZ_OK)
            fail_with_last_error("Could not go to next file after " + narrow(path));
    }
    trace_point(31, trace_level::verbose);
}

}  // namespace unfurler
