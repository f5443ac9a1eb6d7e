#include "target_free_space.h"

#include "free_space_check.h"
#include "stub_errors.h"

#include <vetra/file_system.h>
#include <vetra/paths.h>
#include <vetra/text_conversion.h>

#include <windows.h>

#include <optional>

namespace unfurler {

namespace {

// Free bytes for this user on the volume of folder or of its nearest
// existing parent; empty when none can be asked.
std::optional<std::uint64_t> free_bytes_near(std::wstring folder)
{
    while (!folder.empty()) {
        // The call wants a folder with a trailing backslash.
        const std::wstring asked = folder.back() == L'\\' ? folder : folder + L'\\';
        ULARGE_INTEGER available{};
        if (::GetDiskFreeSpaceExW(asked.c_str(), &available, /* total */ nullptr, /* total free */ nullptr))
            return available.QuadPart;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME)
            return std::nullopt;
        std::wstring parent = vetra::parent_path(folder);
        if (parent.size() >= folder.size())
            return std::nullopt;
        folder = std::move(parent);
    }
    return std::nullopt;
}

}  // namespace

void check_target_free_space(const std::wstring& target, std::uint64_t needed)
{
    if (needed == 0)
        return;
    const std::optional<std::uint64_t> available = free_bytes_near(vetra::full_path(target));
    if (!available)
        return;
    if (const auto shortfall = free_space_shortfall(vetra::to_narrow(target, CP_ACP), needed, *available))
        throw not_enough_space_error(*shortfall);
}

}  // namespace unfurler
