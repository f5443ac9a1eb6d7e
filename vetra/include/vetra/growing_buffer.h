#pragma once
// The one loop for the system calls that write a text into a caller's buffer
// and, when it is too small, either report the size they need or cut the text
// short: grow the buffer and ask again until the answer fits. No Windows
// header: the calls are made by the caller's query.

#include <algorithm>
#include <cstddef>
#include <string>

namespace vetra {

// Calls query(buffer, capacity), which returns the length of the text it
// wrote (less than capacity: it fitted) or a length of at least capacity: the
// size the call needs, or capacity itself when the call cut the text to fit.
// Grows the buffer (at least doubling when the call gave no size) and asks
// again. Returns the text. A query that fails throws or returns 0, which is
// the empty text here.
template <typename Char, typename Query>
std::basic_string<Char> query_growing(std::size_t capacity, Query query)
{
    std::basic_string<Char> buffer(std::max<std::size_t>(capacity, 1), Char());
    for (;;) {
        const std::size_t length = query(buffer.data(), buffer.size());
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        const std::size_t grown = length > buffer.size() ? length : buffer.size() * 2;
        buffer.assign(grown, Char());
    }
}

}  // namespace vetra
