// Fuzz target for the reading of entry names flagged as UTF-8
// (vetra::utf8_to_utf16, vetra::decode_utf8_entry_name, vetra::is_folder_entry).
// Besides never crashing: the decoder accepts exactly the well-formed UTF-8
// that a plain model written here from the standard accepts; a decoded name
// encodes back to the same bytes; every ASCII character of the decoded name
// stands as that very byte in the stored name (no overlong '.', '/', '\' or
// ':' slips through); the verdict on the decoded name is the one rule's
// verdict, then the length limit in UTF-16 units.
//
// Input: the first byte is the length limit (255: none); the rest is the
// stored name.

#include "fuzz_checks.h"

#include <vetra/utf8_entry_names.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Well-formed UTF-8 after the standard's table of byte sequences.
bool model_well_formed(const std::string& bytes)
{
    std::size_t i = 0;
    auto in = [&](std::size_t at, unsigned low, unsigned high) {
        if (at >= bytes.size())
            return false;
        const auto b = static_cast<unsigned char>(bytes[at]);
        return b >= low && b <= high;
    };
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0)
            return false;
        if (b < 0x80)
            i += 1;
        else if (b >= 0xC2 && b <= 0xDF && in(i + 1, 0x80, 0xBF))
            i += 2;
        else if (b == 0xE0 && in(i + 1, 0xA0, 0xBF) && in(i + 2, 0x80, 0xBF))
            i += 3;
        else if (((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) && in(i + 1, 0x80, 0xBF) &&
                 in(i + 2, 0x80, 0xBF))
            i += 3;
        else if (b == 0xED && in(i + 1, 0x80, 0x9F) && in(i + 2, 0x80, 0xBF))
            i += 3;
        else if (b == 0xF0 && in(i + 1, 0x90, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF))
            i += 4;
        else if (b >= 0xF1 && b <= 0xF3 && in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF))
            i += 4;
        else if (b == 0xF4 && in(i + 1, 0x80, 0x8F) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF))
            i += 4;
        else
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t limit = data[0] == 255 ? vetra::no_length_limit : data[0];
    const std::string stored(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto decoded = vetra::utf8_to_utf16(stored);
    require(decoded.has_value() == model_well_formed(stored), "accepts exactly well-formed UTF-8");

    const vetra::decoded_entry_name judged = vetra::decode_utf8_entry_name(stored, limit);
    if (!decoded) {
        require(judged.verdict == vetra::decoded_name_verdict::not_utf8 && judged.name.empty(),
                "refuses what it cannot decode");
    } else {
        require(vetra::utf16_to_utf8(*decoded) == stored, "a decoded name encodes back to its bytes");
        require(judged.name == *decoded, "judges the decoded name");
        std::size_t ascii_bytes = 0, ascii_units = 0;
        for (char c : stored)
            ascii_bytes += static_cast<unsigned char>(c) < 0x80;
        for (wchar_t c : *decoded)
            ascii_units += static_cast<unsigned long>(c) < 0x80;
        require(ascii_bytes == ascii_units, "ASCII characters come only from ASCII bytes");
        vetra::decoded_name_verdict expected = vetra::decoded_name_verdict::stays_inside;
        switch (vetra::check_entry_name(std::wstring_view(*decoded))) {
        case vetra::entry_name_verdict::leads_outside:
            expected = vetra::decoded_name_verdict::leads_outside;
            break;
        case vetra::entry_name_verdict::names_device:
            expected = vetra::decoded_name_verdict::names_device;
            break;
        case vetra::entry_name_verdict::stays_inside:
            if (decoded->size() > limit)
                expected = vetra::decoded_name_verdict::too_long;
            break;
        }
        require(judged.verdict == expected, "the one rule, then the length limit");
    }

    // A folder by its name's last character, or by the DOS attribute with no data.
    const std::uint32_t attributes = size > 1 ? data[1] : 0;
    const bool folder = vetra::is_folder_entry(stored, attributes, size % 2);
    const bool by_name = !stored.empty() && (stored.back() == '/' || stored.back() == '\\');
    require(folder == (by_name || (!stored.empty() && size % 2 == 0 && (attributes & 0x10) != 0)),
            "folder entries by name or attribute");
    return 0;
}
