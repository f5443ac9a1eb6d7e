#pragma once

#include <cstdint>

// Gives the file open with write access (a HANDLE) the DOS date (high 16
// bits) and time (low 16 bits, local time) as its creation and last-write
// times; the last-access time is kept. Failures are ignored. Nothing may be
// written through the handle afterwards.
void setFileTimesOnHandle(void* file, std::uint32_t dosDateTime);
