/*
 * Backs an archive_byte_source with a Windows file handle passed as the context: each read first
 * sets the handle's file pointer, the size comes from the file, and errors are reported through
 * the thread's last error.
 */
#include <sfx/file_byte_source.h>

#include <windows.h>

namespace sfx {

namespace {

bool read_file_at(void* context, std::uint64_t position, void* buffer, std::uint32_t size, std::uint32_t& read)
{
    const HANDLE file = static_cast<HANDLE>(context);
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(position);
    DWORD got = 0;
    // The file pointer is set before every read, so no call depends on where an earlier one left
    // it.
    const bool ok = ::SetFilePointerEx(file, distance, /* new position */ nullptr, FILE_BEGIN) &&
                    ::ReadFile(file, buffer, size, &got, /* overlapped */ nullptr);
    // At end of file ReadFile succeeds with got 0, which read_archive takes as the end of the
    // source.
    read = got;
    return ok;
}

bool file_size(void* context, std::uint64_t& size)
{
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(static_cast<HANDLE>(context), &length))
        return false;
    size = static_cast<std::uint64_t>(length.QuadPart);
    return true;
}

int last_error(void* /*context*/)
{
    return static_cast<int>(::GetLastError());
}

int fail_negative_seek(void* /*context*/)
{
    ::SetLastError(ERROR_NEGATIVE_SEEK);
    return ERROR_NEGATIVE_SEEK;
}

}  // namespace

archive_byte_source file_byte_source(void* file)
{
    archive_byte_source source;
    source.context = file;
    source.read_at = read_file_at;
    source.total_size = file_size;
    source.last_error = last_error;
    source.fail_negative_seek = fail_negative_seek;
    return source;
}

}  // namespace sfx
