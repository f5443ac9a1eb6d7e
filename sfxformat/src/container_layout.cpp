/*
 * Builds the fixed marker at run time and finds, in a byte range, the marker, a zip local file
 * signature, and the end of the settings text. Each search gives an offset into the range, or size
 * when nothing is found, so callers test the result against size.
 */
#include <sfx/container_layout.h>

#include <algorithm>
#include <cstring>

namespace sfx {

namespace {

// The marker's bytes, each complemented. The mask is read through a volatile,
// so the compiler cannot fold the two into the plain 8 bytes at build time.
constexpr unsigned char masked_marker[marker_size] = {
    static_cast<unsigned char>(~'['), static_cast<unsigned char>(~'V'),
    static_cast<unsigned char>(~'E'), static_cast<unsigned char>(~'K'),
    static_cast<unsigned char>(~'S'), static_cast<unsigned char>(~'F'),
    static_cast<unsigned char>(~'X'), static_cast<unsigned char>(~']')};
volatile unsigned char marker_mask = 0xFF;

}  // namespace

std::array<char, marker_size> compose_marker()
{
    std::array<char, marker_size> marker{};
    // Each masked byte is a complement, so XOR with 0xFF gives the plain byte back.
    const unsigned char mask = marker_mask;
    for (std::size_t i = 0; i < marker_size; ++i)
        marker[i] = static_cast<char>(masked_marker[i] ^ mask);
    return marker;
}

std::size_t find_marker(const unsigned char* data, std::size_t size)
{
    if (size < marker_size)
        return size;
    const std::array<char, marker_size> marker = compose_marker();
    // last is the final place where a whole marker fits: for size 20 and an 8-byte marker, places
    // 0 through 12.
    const unsigned char* const last = data + (size - marker_size);
    // Only places that hold the marker's first byte are compared in full.
    const auto first = static_cast<unsigned char>(marker[0]);
    for (const unsigned char* at = data; at <= last; ++at) {
        // memchr jumps to the next first-byte match; after a failed compare the loop steps one
        // past it and searches again.
        at = static_cast<const unsigned char*>(std::memchr(at, first, static_cast<std::size_t>(last - at) + 1));
        if (at == nullptr)
            break;
        if (std::memcmp(at, marker.data(), marker_size) == 0)
            return static_cast<std::size_t>(at - data);
    }
    return size;
}

std::size_t find_local_file_signature(const unsigned char* data, std::size_t size, std::size_t from)
{
    const std::size_t signature_size = local_file_signature.size();
    // A start beyond size or too close to its end finds nothing; from equal to size gives size.
    if (from > size || size - from < signature_size)
        return size;
    for (std::size_t at = from; at + signature_size <= size; ++at) {
        if (std::equal(local_file_signature.begin(), local_file_signature.end(), data + at))
            return at;
    }
    return size;
}

std::size_t settings_text_length(const unsigned char* data, const payload_position& position)
{
    const unsigned char* const begin = data + position.settings_offset;
    const unsigned char* const end = data + position.archive_offset;
    // The text ends at the first zero byte before the archive, or takes the whole span when there
    // is none. Needs settings_offset no greater than archive_offset.
    return static_cast<std::size_t>(std::find(begin, end, 0) - begin);
}

}  // namespace sfx
