#include <vetra/file_replacement.h>

#include <windows.h>

namespace vetra {

bool file_replacement::create(const std::wstring& destination, const std::wstring& writer)
{
    destination_ = destination;
    // A fresh name: another run writing the same destination at the same
    // time, or a user's file of that name, is never overwritten.
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        std::wstring name = destination + L"." + writer + L"-" + std::to_wstring(attempt) + L".partial";
        HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, /* security */ nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, /* template */ nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            partial_ = std::move(name);
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return false;
}

bool file_replacement::commit()
{
    if (!::MoveFileExW(partial_.c_str(), destination_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    committed_ = true;
    return true;
}

file_replacement::~file_replacement()
{
    if (!partial_.empty() && !committed_) {
        const DWORD error = ::GetLastError();  // the caller may still report it
        ::DeleteFileW(partial_.c_str());
        ::SetLastError(error);
    }
}

}  // namespace vetra
