#include "file_times.h"

#include <windows.h>

void setFileTimesOnHandle(void* file, std::uint32_t dosDateTime)
{
    FILETIME local, utc;
    if (!::DosDateTimeToFileTime(static_cast<WORD>(dosDateTime >> 16), static_cast<WORD>(dosDateTime & 0xFFFF),
                                 &local) ||
        !::LocalFileTimeToFileTime(&local, &utc))
        return;
    // No last-access time: it stays as it is.
    ::SetFileTime(static_cast<HANDLE>(file), &utc /* creation */, nullptr /* last access */, &utc /* last write */);
}
