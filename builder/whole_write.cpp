#include "whole_write.h"

#include <vetra/errors.h>

namespace stubsmith {

void write_whole(HANDLE file, const void* data, DWORD size, const char* message)
{
    DWORD written = 0;
    if (!::WriteFile(file, data, size, &written, nullptr /* synchronous */)) {
        const DWORD error = ::GetLastError();
        throw vetra::win32_error(message, error);
    }
    if (written != size)
        throw vetra::win32_error(message, ERROR_HANDLE_DISK_FULL);
}

}  // namespace stubsmith
