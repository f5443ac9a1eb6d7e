#pragma once
// Whether the files of the archive fit on the target's volume, decided before
// anything is written. The arithmetic and the message need no Windows header.

#include <cstdint>
#include <optional>
#include <string>

namespace unfurler {

// total + size, held at the largest value instead of wrapping: a damaged
// directory must not make a huge archive look small.
std::uint64_t add_entry_size(std::uint64_t total, std::uint64_t size);

// Empty when needed bytes fit into available ones; otherwise the failure
// text, which names the target (narrow text) and gives both figures.
std::optional<std::string> free_space_shortfall(const std::string& target, std::uint64_t needed,
                                                std::uint64_t available);

}  // namespace unfurler
