#include "wide_paths.h"

#include <windows.h>
#include <shlobj.h>

PathKind probePath(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::folder : PathKind::other;
}

void createFolderChain(const std::wstring& path)
{
    // The shell creates folder chains only from full paths.
    wchar_t fullPath[MAX_PATH];
    const DWORD length = ::GetFullPathNameW(path.c_str(), MAX_PATH, fullPath, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return;
    ::SHCreateDirectoryExW(nullptr /* no window */, fullPath, nullptr /* default security */);
}
