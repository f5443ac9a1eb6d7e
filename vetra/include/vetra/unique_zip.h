#pragma once
// Owners of minizip's reader and writer handles, of the unique_handle kind.
// Only code that links minizip includes this header; it needs no Windows
// header.

#include <vetra/unique_handle.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace vetra {

struct zip_reader_traits {
    using pointer = unzFile;
    static pointer empty() noexcept { return nullptr; }
    static void close(pointer reader) noexcept { unzClose(reader); }
};

// A writer closed by its owner is closed without a global comment; close it
// through release() and zipClose where the status of the close matters (it
// writes the central directory).
struct zip_writer_traits {
    using pointer = zipFile;
    static pointer empty() noexcept { return nullptr; }
    static void close(pointer writer) noexcept { zipClose(writer, nullptr /* no global comment */); }
};

using unique_zip_reader = unique_handle<zip_reader_traits>;
using unique_zip_writer = unique_handle<zip_writer_traits>;

}  // namespace vetra
