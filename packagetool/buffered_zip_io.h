#pragma once
// File functions for minizip's reader and writer over Windows files with one
// large buffer. minizip seeks before nearly every read and writes headers a
// few bytes at a time; through this buffer those become few system calls.
// Files are opened as the C runtime's fopen opens them (ANSI paths, shared
// for reading and writing).

#include <minizip/ioapi.h>

#include <cstddef>

class BufferedFile;

// What the file functions tell a writer about the one package file it has
// open. A writer hands it to the functions as their opaque pointer.
class PackageFileWatch {
public:
    PackageFileWatch() = default;
    PackageFileWatch(const PackageFileWatch&) = delete;
    PackageFileWatch& operator=(const PackageFileWatch&) = delete;

    // True once a read, write, seek, flush or close of the file failed. From
    // then on every write is refused, so nothing more reaches the file.
    bool failed() const { return failed_; }

    // Writes bytes at the position where minizip writes next (between two
    // entries: a data descriptor); false on failure.
    bool writeHere(const void* bytes, std::size_t size);

    // Told by the file functions: the file was opened or closed, an
    // operation on it failed.
    void opened(BufferedFile* file) { open_ = file; }
    void closed() { open_ = nullptr; }
    void noteFailure() { failed_ = true; }

private:
    bool failed_ = false;
    BufferedFile* open_ = nullptr;  // the file while it is open
};

// Fills functions with the buffered file functions; watch (may be null) is
// told about the file that they open.
void fillBufferedZipFunctions(zlib_filefunc64_def& functions, PackageFileWatch* watch = nullptr);
