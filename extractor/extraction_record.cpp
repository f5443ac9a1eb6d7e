#include "extraction_record.h"

namespace unfurler {

std::wstring kept_aside_name(const std::wstring& path, unsigned attempt)
{
    std::wstring name = path + L".unfurler-kept";
    if (attempt > 1)
        name += L"-" + std::to_wstring(attempt);
    return name;
}

}  // namespace unfurler
