#pragma once
// The test seam of the cipher: a key given as 16 bytes, the form in which
// published test keys and the pinned key of the tests are written. The
// program itself takes its key only from built_in_key.h.

#include "twofish.h"

#include <cstdint>

// Fills keyWords from 16 key bytes (little-endian words) and zeroes the other
// four words.
void LoadCipherKeyBytes(CipherKey& key, const std::uint8_t (&bytes)[16]);
