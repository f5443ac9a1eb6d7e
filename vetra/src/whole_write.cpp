/*
 * Writes a buffer in full through repeated synchronous WriteFile calls, since one call may write
 * fewer bytes than asked.
 */
#include <vetra/whole_write.h>

namespace vetra {

bool write_whole(HANDLE file, const void* data, std::uint32_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t done = 0;
    while (done < size) {
        DWORD written = 0;
        if (!::WriteFile(file, bytes + done, size - done, &written, nullptr /* synchronous */))
            return false;
        // A call that succeeds but writes nothing would loop forever, so it is reported as a full
        // disk through the last error.
        if (written == 0) {
            ::SetLastError(ERROR_HANDLE_DISK_FULL);
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace vetra
