#pragma once
// Owner of a minizip writer: closes it on every way out.

#include "buffered_zip_io.h"

#include <vetra/unique_zip.h>

#include <minizip/zip.h>

#include <memory>
#include <string>
#include <utility>

class ZipWriter {
public:
    // Opens the package with the buffered file functions; check isOpen().
    // appendMode is APPEND_STATUS_CREATE or APPEND_STATUS_ADDINZIP.
    ZipWriter(const std::string& packagePath, int appendMode);
    ~ZipWriter() { close(); }
    ZipWriter(ZipWriter&& other) noexcept = default;
    ZipWriter& operator=(ZipWriter&&) = delete;

    bool isOpen() const { return writer_.valid(); }
    zipFile get() const { return writer_.get(); }

    // True once a write to the package failed; nothing more is written then.
    bool failed() const { return watch_->failed(); }

    // Writes bytes where the next entry would begin (a data descriptor behind
    // the entry just closed); false on failure.
    bool writeBetweenEntries(const void* bytes, std::size_t size) { return watch_->writeHere(bytes, size); }

    // Writes the central directory (no comment) and closes the file; returns
    // minizip's status (ZIP_OK when the package is complete). Later calls
    // return ZIP_OK and do nothing.
    int close();

private:
    std::unique_ptr<PackageFileWatch> watch_;  // minizip's file functions point at it
    vetra::unique_zip_writer writer_;  // declared last: closed before the watch goes
};
