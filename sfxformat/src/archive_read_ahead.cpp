/*
 * Adapts an archive_byte_source into the file-function table the zip reader calls, so the reader
 * reads an archive that starts archive_offset bytes into the source. The table carries a pointer
 * to one archive_read_state, which every callback gets back as opaque: it holds the absolute
 * position, one read-ahead block with its start, and the last error, which archive_error hands
 * back. Small reads are served from the block and refilled from the source; large ones go to the
 * source directly. Only a read-only open is accepted, and write and close do nothing.
 */
#include <sfx/archive_read_ahead.h>

#include <algorithm>
#include <cstring>

namespace sfx {

namespace {

archive_read_state& reader(voidpf opaque)
{
    return *static_cast<archive_read_state*>(opaque);
}

voidpf ZCALLBACK open_archive(voidpf opaque, const char* /*filename*/, int mode)
{
    // Only a read of an existing file is allowed; any other mode bit, such as create or write,
    // makes the open fail with null. The stream handed back is the state itself, which close
    // leaves alone.
    const int allowed = ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING;
    if ((mode & ZLIB_FILEFUNC_MODE_READ) == 0 || (mode & ~allowed) != 0)
        return nullptr;
    return opaque;
}

// Reads of at least this size go straight into the caller's buffer; smaller
// ones are served from a read-ahead block of read_ahead_size bytes.
constexpr std::size_t direct_read_size = 16384;
constexpr std::uint32_t read_ahead_size = 65536;

// Fills buffer from state.position onward and moves the position by what it gives. Example: with
// no block, a 30-byte read at 100 loads up to 65536 bytes starting at 100 and copies 30; a
// following 20-byte read at 130 comes from the same block with no source call. It gives fewer than
// size bytes only at the end of the source or after a short direct read, and (uLong)-1 on a source
// failure, with the error kept for archive_error.
uLong ZCALLBACK read_archive(voidpf opaque, voidpf /*stream*/, void* buffer, uLong size)
{
    archive_read_state& state = reader(opaque);
    const archive_byte_source& source = state.source;
    auto* out = static_cast<unsigned char*>(buffer);
    uLong done = 0;
    while (done < size) {
        const std::uint64_t block_end = state.block_start + state.block.size();
        if (state.position >= state.block_start && state.position < block_end) {
            const auto available = static_cast<uLong>(block_end - state.position);
            const uLong take = std::min(available, size - done);
            std::memcpy(out + done, state.block.data() + (state.position - state.block_start), take);
            done += take;
            state.position += take;
            continue;
        }
        std::uint32_t read = 0;
        // When 16384 or more bytes are still wanted, one read goes straight into the caller's
        // buffer and its count, short or not, ends the call; the block is left as it was.
        if (size - done >= direct_read_size) {
            if (!source.read_at(source.context, state.position, out + done, static_cast<std::uint32_t>(size - done),
                                read)) {
                state.error = source.last_error(source.context);
                return static_cast<uLong>(-1);
            }
            done += read;
            state.position += read;
            break;
        }
        state.block.resize(read_ahead_size);
        if (!source.read_at(source.context, state.position, state.block.data(), read_ahead_size, read)) {
            state.error = source.last_error(source.context);
            state.block.clear();
            return static_cast<uLong>(-1);
        }
        state.block.resize(read);
        state.block_start = state.position;
        // A zero-byte read leaves the block empty, so the loop stops instead of asking the source
        // again.
        if (read == 0)
            break;  // end of the source
    }
    return done;
}

uLong ZCALLBACK write_archive(voidpf /*opaque*/, voidpf /*stream*/, const void* /*buffer*/, uLong /*size*/)
{
    return 0;
}

long ZCALLBACK tell_archive(voidpf opaque, voidpf /*stream*/)
{
    const archive_read_state& state = reader(opaque);
    // Positions are absolute in the source; the reader sees them counted from the archive's start.
    return static_cast<long>(state.position - state.archive_offset);
}

long ZCALLBACK seek_archive(voidpf opaque, voidpf /*stream*/, uLong offset, int origin)
{
    archive_read_state& state = reader(opaque);
    // The reader's 32-bit offsets move backwards as negative values when
    // relative to the current position or the end.
    const auto relative = static_cast<long long>(static_cast<long>(offset));
    long long target = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        // A set offset stays unsigned, so it can reach up to 2^32 - 1 bytes past the archive's
        // start.
        target = static_cast<long long>(state.archive_offset) + offset;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        target = static_cast<long long>(state.position) + relative;
        break;
    case ZLIB_FILEFUNC_SEEK_END: {
        std::uint64_t size = 0;
        if (!state.source.total_size(state.source.context, size)) {
            state.error = state.source.last_error(state.source.context);
            return -1;
        }
        // Example with a 32-bit long: an offset of 0xFFFFFFEA becomes -22, so the target is 22
        // bytes before the source's own end; no archive_offset is added here.
        target = static_cast<long long>(size) + relative;
        break;
    }
    default:
        return -1;
    }
    if (target < 0) {
        state.error = state.source.fail_negative_seek(state.source.context);
        return -1;
    }
    // A seek only moves the position; the block stays keyed by block_start, so a later read that
    // falls inside it is still served from memory.
    state.position = static_cast<std::uint64_t>(target);
    return 0;
}

int ZCALLBACK close_archive(voidpf /*opaque*/, voidpf /*stream*/)
{
    return 0;
}

int ZCALLBACK archive_error(voidpf opaque, voidpf /*stream*/)
{
    return reader(opaque).error;
}

}  // namespace

// The table holds &state, so the state must outlive every zip reader opened with it.
zlib_filefunc_def read_ahead_file_functions(archive_read_state& state)
{
    // In the order of the table's fields: open, read, write, tell, seek,
    // close, error, and what every call gets back.
    return zlib_filefunc_def{open_archive,  read_archive,  write_archive, tell_archive,
                             seek_archive,  close_archive, archive_error, &state};
}

}  // namespace sfx
