/*
 * Sums entry sizes without wrapping, and turns needed and available byte counts into a shortfall
 * message, or into nothing when they fit.
 */
#include "free_space_check.h"

#include <limits>

namespace unfurler {

std::uint64_t add_entry_size(std::uint64_t total, std::uint64_t size)
{
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    // The sum is held at the maximum: with total 10 and size max−5, size exceeds max−10, so the
    // result is max.
    return size > largest - total ? largest : total + size;
}

std::optional<std::string> free_space_shortfall(const std::string& target, std::uint64_t needed,
                                                std::uint64_t available)
{
    if (needed <= available)
        return std::nullopt;
    return "Not enough free space to extract into " + target + ": the files need " + std::to_string(needed) +
           " bytes, the volume has " + std::to_string(available) + " bytes free.";
}

}  // namespace unfurler
