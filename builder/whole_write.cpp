#include "whole_write.h"

#include <vetra/errors.h>
#include <vetra/whole_write.h>

namespace stubsmith {

void write_whole(HANDLE file, const void* data, DWORD size, const char* message)
{
    if (!vetra::write_whole(file, data, size)) {
        const DWORD error = ::GetLastError();
        throw vetra::win32_error(message, error);
    }
}

}  // namespace stubsmith
