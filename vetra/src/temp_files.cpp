#include <vetra/temp_files.h>

#include <vetra/errors.h>
#include <vetra/file_system.h>
#include <vetra/growing_buffer.h>

#include <windows.h>

#include <algorithm>

namespace vetra {

std::wstring temp_directory()
{
    // One more than MAX_PATH: the longest answer is MAX_PATH characters plus
    // the terminator. A longer folder makes the system report its size.
    return query_growing<wchar_t>(MAX_PATH + 1, [](wchar_t* buffer, std::size_t capacity) {
        const DWORD length = ::GetTempPathW(static_cast<DWORD>(capacity), buffer);
        if (length == 0) {
            const DWORD error = ::GetLastError();
            throw win32_error("GetTempPathW", error);
        }
        return length;
    });
}

std::wstring temp_file_name(const std::wstring& prefix, const std::wstring& folder)
{
    create_directories(folder);

    // The system writes the folder, a backslash, three prefix characters, up to
    // eight hex digits and ".tmp". Not every implementation checks the folder's
    // length against the buffer, so the buffer always has room for that.
    const std::size_t longestName = folder.size() + 1 + 3 + 8 + 4 + 1;
    std::wstring buffer(std::max<std::size_t>(MAX_PATH, longestName), L'\0');
    if (::GetTempFileNameW(folder.c_str(), prefix.c_str(), 0 /* unique: choose a new name and create the file */,
                           buffer.data()) == 0) {
        const DWORD error = ::GetLastError();
        throw win32_error("GetTempFileNameW", error);
    }
    buffer.resize(buffer.find(L'\0'));
    return buffer;
}

}  // namespace vetra
