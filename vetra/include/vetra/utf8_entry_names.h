#pragma once
// Zip entry names stored as UTF-8 (general-purpose flag bit 11), and folder
// entries that only their MS-DOS attribute marks. Both readers (the stub and
// Parcelor) take names through these rules, so an archive written by 7-Zip,
// Info-ZIP, WinZip or python's zipfile comes out the same in each. Needs no
// Windows header, so it is tested and fuzzed natively.
//
// Decoded names are UTF-16 code units in a wstring on every platform (two
// units for a character beyond U+FFFF), the form the wide Windows API takes.

#include <vetra/entry_names.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vetra {

// The general-purpose flag bit that marks an entry's name (and comment) as
// UTF-8; without it the name is in the ANSI code page.
constexpr std::uint32_t utf8_name_flag = 0x0800;

// The MS-DOS attribute of a folder, in the low byte of the external attributes.
constexpr std::uint32_t dos_directory_attribute = 0x10;

// Strict UTF-8 to UTF-16: nothing when the bytes are not well-formed UTF-8
// (a stray or missing continuation byte, an overlong form such as C0 AE for
// '.', a surrogate, a value beyond U+10FFFF) or hold a zero byte. A lax
// decoder would turn overlong forms into '.', '/' or '\' after the safety
// rule had looked at the bytes.
std::optional<std::wstring> utf8_to_utf16(std::string_view bytes);

// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::wstring_view units);

enum class decoded_name_verdict {
    stays_inside,   // safe to join to the folder
    leads_outside,  // as entry_name_verdict::leads_outside, on the decoded name
    names_device,   // as entry_name_verdict::names_device, on the decoded name
    not_utf8,       // flagged as UTF-8 but not well-formed UTF-8
    too_long,       // the decoded name has more UTF-16 units than allowed
};

struct decoded_entry_name {
    decoded_name_verdict verdict = decoded_name_verdict::not_utf8;
    std::wstring name;  // the decoded name; empty when not_utf8
};

// No length limit: for callers whose paths have none.
constexpr std::size_t no_length_limit = static_cast<std::size_t>(-1);

// Decodes the stored bytes of a name flagged as UTF-8 and judges the decoded
// name: first its form, then vetra::check_entry_name, then its length in
// UTF-16 units against max_units (what is left of the caller's path limit
// once its folder and separator are counted).
decoded_entry_name decode_utf8_entry_name(std::string_view stored, std::size_t max_units = no_length_limit);

// True when the entry is a folder: its name ends in '/' or '\', or it holds
// no data and carries the MS-DOS folder attribute without the slash, as old
// DOS and Windows tools wrote folders.
bool is_folder_entry(std::string_view stored, std::uint32_t external_attributes, std::uint64_t uncompressed_size);

}  // namespace vetra
