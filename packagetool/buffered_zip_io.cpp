/*
 * Gives minizip file functions in which each open file is a BufferedFile with one 1 MiB buffer,
 * holding either bytes read ahead or bytes written and not yet flushed, told apart by dirty_.
 * minizip calls openFile with the watch as its opaque pointer. Read, write, seek and tell then
 * work on the object's own position, and the Windows file pointer is moved only just before each
 * real ReadFile or WriteFile. Pending bytes reach the file when a write lands outside the buffered
 * run, when a read needs other bytes, or on close. Any failed system call marks the file and its
 * watch failed, and no write reaches the file after that.
 */
#include "buffered_zip_io.h"

#include <vetra/unique_handle.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {
// A read or write of at least this size skips the buffer.
constexpr std::size_t kBufferSize = 1 << 20;
}  // namespace

// One open file: a buffer that holds either bytes read ahead from
// [start, start + length) or bytes written there and not yet flushed.
class BufferedFile {
public:
    // Takes over file; watch (may be null) follows it while it is open.
    BufferedFile(HANDLE file, PackageFileWatch* watch) : file_(file), buffer_(kBufferSize), watch_(watch)
    {
        // The watch learns which file is open so that writeHere can write through it.
        if (watch_)
            watch_->opened(this);
    }
    ~BufferedFile()
    {
        // Pending bytes are written before the object goes. After close, flush finds nothing
        // dirty, so the released handle is never used.
        flush();
        if (watch_)
            watch_->closed();
    }

    std::size_t read(void* destination, std::size_t size)
    {
        auto* out = static_cast<char*>(destination);
        std::size_t done = 0;
        while (done < size) {
            // Pending writes go out before the buffer is refilled, since refilling replaces them.
            if (!holds(position_)) {
                if (!flush())
                    break;
                if (size - done >= buffer_.size()) {  // large reads bypass the buffer
                    const std::size_t got = readAt(position_, out + done, size - done);
                    done += got;
                    position_ += got;
                    break;
                }
                start_ = position_;
                length_ = readAt(start_, buffer_.data(), buffer_.size());
                // Zero bytes at start_ means the end of the file or a failed read; the caller gets
                // what was copied so far.
                if (length_ == 0)
                    break;
            }
            // Example: start_ 1000, position_ 1200 and length_ 500 give offset 200 and at most 300
            // bytes from the buffer.
            const std::size_t offset = static_cast<std::size_t>(position_ - start_);
            const std::size_t count = std::min(size - done, length_ - offset);
            std::memcpy(out + done, buffer_.data() + offset, count);
            done += count;
            position_ += count;
        }
        return done;
    }

    std::size_t write(const void* source, std::size_t size)
    {
        if (failed_)
            return 0;  // after a failure nothing more reaches the file
        const auto* in = static_cast<const char*>(source);
        // The buffer takes the bytes when they continue or overwrite what it
        // holds for writing; otherwise it is flushed and starts anew here.
        const bool continues = dirty_ && position_ >= start_ && position_ <= start_ + length_ &&
                               position_ + size <= start_ + buffer_.size();
        // Example: with start_ 0 and length_ 100 dirty, a write of 30 at 100 extends the run to
        // 130 and a write of 10 at 50 overwrites. A write at 150 would leave a gap, and one ending
        // past the buffer's size would not fit, so both flush. Read-ahead bytes are never dirty,
        // so a write after them always starts anew.
        if (!continues) {
            if (!flush())
                return 0;
            // Bytes read ahead are dropped, and the buffer begins empty at the new position.
            length_ = 0;
            start_ = position_;
            if (size >= buffer_.size()) {
                const bool written = writeAt(position_, in, size);
                if (!written)
                    return 0;
                position_ += size;
                return size;
            }
        }
        const std::size_t offset = static_cast<std::size_t>(position_ - start_);
        std::memcpy(buffer_.data() + offset, in, size);
        length_ = std::max(length_, offset + size);
        dirty_ = true;
        position_ += size;
        return size;
    }

    // The logical position; the OS file pointer is moved by readAt and writeAt instead.
    ZPOS64_T tell() const { return position_; }

    // Only the logical position moves; nothing is read or written until the next read or write.
    bool seek(ZPOS64_T offset, int origin)
    {
        switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            position_ = offset;
            return true;
        case ZLIB_FILEFUNC_SEEK_CUR:
            position_ += offset;
            return true;
        case ZLIB_FILEFUNC_SEEK_END: {
            LARGE_INTEGER size;
            if (!::GetFileSizeEx(file_.get(), &size)) {
                markFailed();
                return false;
            }
            auto end = static_cast<ZPOS64_T>(size.QuadPart);
            // Buffered bytes may lie past the file's end on disk. Example: 4000 bytes on disk and
            // 300 dirty bytes at 3900 give an end of 4200.
            if (dirty_)
                end = std::max<ZPOS64_T>(end, start_ + length_);
            position_ = end + offset;
            return true;
        }
        default:
            // An unknown origin reaches minizip as -1 through seekFile.
            return false;
        }
    }

    // Writes out what the buffer holds for writing; false on failure.
    bool flush()
    {
        if (dirty_) {
            // Cleared before writing, so a failed write is not tried again by a later flush or the
            // destructor.
            dirty_ = false;
            if (!writeAt(start_, buffer_.data(), length_))
                return false;
        }
        // Reached when the write succeeded or nothing was dirty, so read-ahead bytes are dropped
        // too.
        length_ = 0;
        return true;
    }

    bool close()
    {
        // Both steps run even when one fails; the result is true only when neither failed and no
        // earlier operation did.
        const bool flushed = flush();
        const bool closed = ::CloseHandle(file_.release()) != 0;
        if (!closed)
            markFailed();
        return flushed && closed && !failed_;
    }

    bool failed() const { return failed_; }

private:
    bool holds(ZPOS64_T position) const { return length_ > 0 && position >= start_ && position < start_ + length_; }

    void markFailed()
    {
        failed_ = true;
        if (watch_)
            watch_->noteFailure();
    }

    std::size_t readAt(ZPOS64_T offset, char* destination, std::size_t size)
    {
        if (!moveTo(offset))
            return 0;
        std::size_t done = 0;
        while (done < size) {
            DWORD got = 0;
            // ReadFile takes a DWORD count, so a large read goes in pieces of at most 1 GiB.
            const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
            if (!::ReadFile(file_.get(), destination + done, ask, &got, nullptr)) {
                markFailed();
                break;
            }
            // A successful read of zero bytes is the end of the file.
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }

    bool writeAt(ZPOS64_T offset, const char* source, std::size_t size)
    {
        // Once the file has failed, nothing more is written to it.
        if (failed_ || !moveTo(offset)) {
            markFailed();
            return false;
        }
        std::size_t done = 0;
        while (done < size) {
            DWORD put = 0;
            const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
            // A write of zero bytes counts as a failure, so the loop cannot spin forever.
            if (!::WriteFile(file_.get(), source + done, ask, &put, nullptr) || put == 0) {
                markFailed();
                return false;
            }
            done += put;
        }
        return true;
    }

    bool moveTo(ZPOS64_T offset)
    {
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(offset);
        if (::SetFilePointerEx(file_.get(), to, nullptr, FILE_BEGIN))
            return true;
        markFailed();
        return false;
    }

    vetra::unique_file file_;
    std::vector<char> buffer_;
    ZPOS64_T start_ = 0;     // file offset of the buffer's first byte
    std::size_t length_ = 0; // bytes the buffer holds
    bool dirty_ = false;     // they were written and are not in the file yet
    ZPOS64_T position_ = 0;
    bool failed_ = false;
    PackageFileWatch* watch_;
};

namespace {

BufferedFile* asFile(voidpf stream)
{
    return static_cast<BufferedFile*>(stream);
}

voidpf ZCALLBACK openFile(voidpf opaque, const void* path, int mode)
{
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    // Read mode opens an existing file for reading. The existing flag opens it for reading and
    // writing, and the create flag makes or replaces it. Any other mode is refused.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ) {
        access = GENERIC_READ;
    } else if (mode & ZLIB_FILEFUNC_MODE_EXISTING) {
        access = GENERIC_READ | GENERIC_WRITE;
    } else if (mode & ZLIB_FILEFUNC_MODE_CREATE) {
        access = GENERIC_READ | GENERIC_WRITE;
        disposition = CREATE_ALWAYS;
    } else {
        return nullptr;
    }
    if (path == nullptr)
        return nullptr;
    vetra::unique_file file(::CreateFileA(static_cast<const char*>(path), access,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE /* as fopen shares */, nullptr,
                                          disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return nullptr;
    try {
        // The watch arrives as minizip's opaque pointer, set by fillBufferedZipFunctions. When the
        // allocation fails, minizip sees a failed open.
        return new BufferedFile(file.release(), static_cast<PackageFileWatch*>(opaque));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

uLong ZCALLBACK readFile(voidpf, voidpf stream, void* buffer, uLong size)
{
    return static_cast<uLong>(asFile(stream)->read(buffer, size));
}

uLong ZCALLBACK writeFile(voidpf, voidpf stream, const void* buffer, uLong size)
{
    return static_cast<uLong>(asFile(stream)->write(buffer, size));
}

ZPOS64_T ZCALLBACK tellFile(voidpf, voidpf stream)
{
    return asFile(stream)->tell();
}

long ZCALLBACK seekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    return asFile(stream)->seek(offset, origin) ? 0 : -1;
}

int ZCALLBACK closeFile(voidpf, voidpf stream)
{
    // The object is deleted whatever close returns, and its destructor tells the watch that the
    // file is closed.
    std::unique_ptr<BufferedFile> file(asFile(stream));
    return file->close() ? 0 : EOF;
}

int ZCALLBACK testError(voidpf, voidpf stream)
{
    // A nonzero result tells minizip that the stream has an error.
    return asFile(stream)->failed() ? 1 : 0;
}

}  // namespace

bool PackageFileWatch::writeHere(const void* bytes, std::size_t size)
{
    // Fails when no file is open. The bytes go through the buffer at minizip's current position,
    // so they reach the disk at the next flush.
    return open_ != nullptr && open_->write(bytes, size) == size;
}

void fillBufferedZipFunctions(zlib_filefunc64_def& functions, PackageFileWatch* watch)
{
    functions.zopen64_file = openFile;
    functions.zread_file = readFile;
    functions.zwrite_file = writeFile;
    functions.ztell64_file = tellFile;
    functions.zseek64_file = seekFile;
    functions.zclose_file = closeFile;
    functions.zerror_file = testError;
    // openFile receives the watch as its opaque argument and hands it to each BufferedFile.
    functions.opaque = watch;
}
