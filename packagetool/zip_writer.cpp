#include "zip_writer.h"

ZipWriter::ZipWriter(const std::string& packagePath, int appendMode)
    : watch_(std::make_unique<PackageFileWatch>()), writer_(nullptr)
{
    zlib_filefunc64_def functions;
    fillBufferedZipFunctions(functions, watch_.get());
    writer_ = zipOpen2_64(packagePath.c_str(), appendMode, nullptr /* no global comment */, &functions);
}

int ZipWriter::close()
{
    if (!writer_)
        return ZIP_OK;
    const int status = zipClose(writer_, nullptr);
    writer_ = nullptr;
    // A failed write that minizip did not see (a buffered flush) still fails.
    return status == ZIP_OK && watch_->failed() ? ZIP_ERRNO : status;
}
