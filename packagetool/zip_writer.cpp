#include "zip_writer.h"

ZipWriter::ZipWriter(const std::string& packagePath, int appendMode)
    : watch_(std::make_unique<PackageFileWatch>())
{
    zlib_filefunc64_def functions;
    fillBufferedZipFunctions(functions, watch_.get());
    writer_.reset(zipOpen2_64(packagePath.c_str(), appendMode, nullptr /* no global comment */, &functions));
}

int ZipWriter::close()
{
    if (!writer_)
        return ZIP_OK;
    // Closed here, not by the owner: the close writes the central directory,
    // and its status decides whether the package is complete.
    const int status = zipClose(writer_.release(), nullptr /* no global comment */);
    // A failed write that minizip did not see (a buffered flush) still fails.
    return status == ZIP_OK && watch_->failed() ? ZIP_ERRNO : status;
}
