#pragma once
// One write that must reach the file whole.

#include <windows.h>

namespace stubsmith {

// Writes size bytes from data at the file's position. Raises
// vetra::win32_error with message when the write fails, and also when it
// reports fewer bytes than asked (a full disk or a file-size limit can end a
// write early without failing it): a short copy must never pass for a build.
void write_whole(HANDLE file, const void* data, DWORD size, const char* message);

}  // namespace stubsmith
