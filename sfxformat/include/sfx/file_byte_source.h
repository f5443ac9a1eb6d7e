#pragma once
// The byte source of the read-ahead reader over an open Windows file: what
// the stub reads its own file through, and the builder the zip it is given.
// The header takes the handle as void*, so it pulls in no Windows header.

#include <sfx/archive_read_ahead.h>

namespace sfx {

// Reads file (a HANDLE open for reading) at absolute positions; errors are
// the thread's last Windows error. The handle must outlive the source.
archive_byte_source file_byte_source(void* file);

}  // namespace sfx
