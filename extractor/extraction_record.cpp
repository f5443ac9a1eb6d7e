#include "extraction_record.h"

#include <string>

namespace unfurler {

std::wstring kept_aside_name(const std::wstring& path, unsigned attempt)
{
    std::wstring name = path + L".unfurler-kept";
    if (attempt > 1) {
        // Digits widened by hand: std::to_wstring goes through the C
        // runtime's wide printf, which would add its formatter to the stub.
        const std::string digits = std::to_string(attempt);
        name += L'-';
        name.append(digits.begin(), digits.end());
    }
    return name;
}

}  // namespace unfurler
