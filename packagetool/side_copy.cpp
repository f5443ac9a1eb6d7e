#include "side_copy.h"

#include <vetra/unique_handle.h>

#include <windows.h>

#include <utility>

SideCopy::SideCopy(std::string packagePath) : packagePath_(std::move(packagePath)), path_(packagePath_ + kSuffix) {}

bool SideCopy::removeLeftover()
{
    if (::GetFileAttributesA(path_.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    // A leftover may carry the package's read-only attribute.
    ::SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    return ::DeleteFileA(path_.c_str()) != 0;
}

bool SideCopy::startFromPackage()
{
    mayExist_ = true;
    return ::CopyFileA(packagePath_.c_str(), path_.c_str(), FALSE /* over a leftover */) != 0;
}

bool SideCopy::commit()
{
    mayExist_ = true;
    bool flushed = false;
    {
        const vetra::unique_file file(::CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        flushed = file && ::FlushFileBuffers(file.get());
    }
    // Only bytes that are on the disk replace the package: after a power loss
    // the package is the old one or the whole new one.
    if (flushed &&
        ::MoveFileExA(path_.c_str(), packagePath_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        mayExist_ = false;
        return true;
    }
    discard();
    return false;
}

bool SideCopy::discard()
{
    if (!mayExist_)
        return true;
    if (::DeleteFileA(path_.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND) {
        mayExist_ = false;
        return true;
    }
    return false;
}
