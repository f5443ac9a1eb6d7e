#pragma once
// One write that must reach the file whole.

#include <windows.h>

namespace stubsmith {

// vetra::write_whole, raising vetra::win32_error with message when it fails:
// a short copy must never pass for a build.
void write_whole(HANDLE file, const void* data, DWORD size, const char* message);

}  // namespace stubsmith
