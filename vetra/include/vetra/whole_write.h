#pragma once
// Writing a block to a file whole: the one rule of the builder's output and
// the stub's extracted files.

#include <windows.h>

#include <cstdint>

namespace vetra {

// Writes size bytes from data at the file's position, going on after a write
// that took only part of them. Returns false, with the reason in
// GetLastError, when a write fails, and also when one takes nothing
// (ERROR_HANDLE_DISK_FULL): a full disk or a file-size limit can end a write
// early without failing it, and a short file must never pass for a whole one.
bool write_whole(HANDLE file, const void* data, std::uint32_t size);

}  // namespace vetra
