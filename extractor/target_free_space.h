#pragma once
// The free-space check of the target folder's volume, made before extraction
// writes anything.

#include <cstdint>
#include <string>

namespace unfurler {

// Raises not_enough_space_error (free_space_shortfall's text) when needed
// bytes exceed the free space that target's volume offers this user (quotas
// included). target need not exist yet: its nearest existing parent folder is
// asked. When no folder on the way can be asked, nothing is raised; the
// writes then still fail the run if the volume fills up.
void check_target_free_space(const std::wstring& target, std::uint64_t needed);

}  // namespace unfurler
