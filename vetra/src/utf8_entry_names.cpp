/*
 * Converts archive entry names between UTF-8 bytes and UTF-16 wide text, and judges a decoded name
 * for safety and length. utf8_to_utf16 refuses any ill-formed input as a whole, and
 * decode_utf8_entry_name runs check_entry_name only on that decoded text, so an overlong spelling
 * never reaches the check. utf16_to_utf8 is the reverse used for round trips, and is_folder_entry
 * decides from the stored bytes, attributes and size whether an entry is a folder.
 */
#include <vetra/utf8_entry_names.h>

namespace vetra {

// Returns nullopt on the first bad byte rather than skipping or replacing it, so a name is either
// decoded exactly or not at all.
std::optional<std::wstring> utf8_to_utf16(std::string_view bytes)
{
    std::wstring units;
    units.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // An embedded NUL is refused because it would cut the wide name short once it reaches a
        // system call.
        if (lead == 0)
            return std::nullopt;
        if (lead < 0x80) {
            units += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        // The length of the sequence and the smallest value that needs it
        // (anything below is an overlong form).
        std::size_t length = 0;
        std::uint32_t smallest = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            smallest = 0x10000;
        } else {
            return std::nullopt;  // a continuation byte, C0, C1 or F5 to FF
        }
        // Keeps the payload bits of the lead byte: 0x7F >> 2 is 0x1F for two bytes, 0x0F for
        // three, 0x07 for four.
        std::uint32_t value = lead & (0x7Fu >> length);
        // Refuses a sequence cut off by the end of the input, such as E4 B8; i is below the size
        // here, so the subtraction cannot wrap.
        if (bytes.size() - i < length)
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            value = (value << 6) | (next & 0x3Fu);
        }
        // Overlong forms fail here, for example E0 80 AE gives 0x2E, below 0x800; so do values
        // past U+10FFFF and encoded surrogates.
        if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt;
        if (value >= 0x10000) {
            // Splits the value into a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
            // D800+0x3D = D83D and DC00+0x200 = DE00.
            value -= 0x10000;
            units += static_cast<wchar_t>(0xD800 + (value >> 10));
            units += static_cast<wchar_t>(0xDC00 + (value & 0x3FF));
        } else {
            units += static_cast<wchar_t>(value);
        }
        i += length;
    }
    return units;
}

std::string utf16_to_utf8(std::wstring_view units)
{
    std::string bytes;
    bytes.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The mask keeps 16 bits in case wchar_t is wider.
        std::uint32_t value = static_cast<std::uint32_t>(units[i]) & 0xFFFFu;
        // A high surrogate joins only a low one right after it; at the end of the text it stays
        // unpaired.
        if (value >= 0xD800 && value <= 0xDBFF && i + 1 < units.size()) {
            const std::uint32_t low = static_cast<std::uint32_t>(units[i + 1]) & 0xFFFFu;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (value >= 0xD800 && value <= 0xDFFF)
            value = 0xFFFD;
        if (value < 0x80) {
            bytes += static_cast<char>(value);
        } else if (value < 0x800) {
            bytes += static_cast<char>(0xC0 | (value >> 6));
            bytes += static_cast<char>(0x80 | (value & 0x3F));
        } else if (value < 0x10000) {
            bytes += static_cast<char>(0xE0 | (value >> 12));
            bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (value & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (value >> 18));
            bytes += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (value & 0x3F));
        }
    }
    return bytes;
}

decoded_entry_name decode_utf8_entry_name(std::string_view stored, std::size_t max_units)
{
    decoded_entry_name result;
    std::optional<std::wstring> decoded = utf8_to_utf16(stored);
    // Undecodable bytes return the default result, which the tests expect to have verdict not_utf8
    // and an empty name.
    if (!decoded)
        return result;
    result.name = std::move(*decoded);
    // The safety verdict is taken before the length one, so a name leading outside is reported as
    // such even when it is too long.
    switch (check_entry_name(std::wstring_view(result.name))) {
    case entry_name_verdict::leads_outside:
        result.verdict = decoded_name_verdict::leads_outside;
        return result;
    case entry_name_verdict::names_device:
        result.verdict = decoded_name_verdict::names_device;
        return result;
    case entry_name_verdict::stays_inside:
        break;
    }
    // max_units counts UTF-16 units, so one 4-byte character uses two units and one 3-byte
    // character uses one.
    result.verdict =
        result.name.size() > max_units ? decoded_name_verdict::too_long : decoded_name_verdict::stays_inside;
    return result;
}

bool is_folder_entry(std::string_view stored, std::uint32_t external_attributes, std::uint64_t uncompressed_size)
{
    // A trailing slash or backslash marks a folder whatever the attributes or size say.
    if (!stored.empty() && (stored.back() == '/' || stored.back() == '\\'))
        return true;
    // Without a slash, only an empty entry with the DOS directory bit counts; an empty name is
    // never a folder.
    return !stored.empty() && uncompressed_size == 0 && (external_attributes & dos_directory_attribute) != 0;
}

}  // namespace vetra
