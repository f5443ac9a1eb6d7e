#include <vetra/utf8_entry_names.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using vetra::decoded_name_verdict;
using vetra::no_length_limit;

struct Case {
    const char* stored;      // the name's bytes as the archive holds them
    std::size_t max_units;   // room left for the name below its folder
    decoded_name_verdict verdict;
    const wchar_t* decoded;  // the decoded name (UTF-16 units), or null for not_utf8
};

std::wstring repeated(const wchar_t* unit_text, int times)
{
    std::wstring text;
    for (int i = 0; i < times; ++i)
        text += unit_text;
    return text;
}

// Names from Chinese, Russian and Latin-1 kits, and the UTF-8 spellings that a
// decoder must not let past the safety rule.
const Case cases[] = {
    {"\xE4\xB8\x96\xE7\x95\x8C.txt", no_length_limit, decoded_name_verdict::stays_inside, L"\x4E16\x754C.txt"},
    {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82/\xD1\x84.txt", no_length_limit,
     decoded_name_verdict::stays_inside, L"\x043F\x0440\x0438\x0432\x0435\x0442/\x0444.txt"},
    {"caf\xC3\xA9/na\xC3\xAFve.txt", no_length_limit, decoded_name_verdict::stays_inside, L"caf\xE9/na\xEFve.txt"},
    {"plain/ascii.txt", no_length_limit, decoded_name_verdict::stays_inside, L"plain/ascii.txt"},
    {"dir/", no_length_limit, decoded_name_verdict::stays_inside, L"dir/"},
    // A character beyond U+FFFF becomes a surrogate pair.
    {"\xF0\x9F\x98\x80.txt", no_length_limit, decoded_name_verdict::stays_inside, L"\xD83D\xDE00.txt"},
    // Parent levels and roots, in plain UTF-8 and after non-ASCII levels.
    {"..", no_length_limit, decoded_name_verdict::leads_outside, L".."},
    {"\xE4\xB8\x96/../../x", no_length_limit, decoded_name_verdict::leads_outside, L"\x4E16/../../x"},
    {"\xD1\x84/. ./x", no_length_limit, decoded_name_verdict::leads_outside, L"\x0444/. ./x"},
    {"/\xE4\xB8\x96", no_length_limit, decoded_name_verdict::leads_outside, L"/\x4E16"},
    {"C:\xE4\xB8\x96", no_length_limit, decoded_name_verdict::leads_outside, L"C:\x4E16"},
    // Fullwidth dots, solidus and colon are ordinary characters to the system.
    {"\xEF\xBC\x8E\xEF\xBC\x8E/x", no_length_limit, decoded_name_verdict::stays_inside, L"\xFF0E\xFF0E/x"},
    {"..\xEF\xBC\x8Fx", no_length_limit, decoded_name_verdict::stays_inside, L"..\xFF0Fx"},
    {"C\xEF\xBC\x9Ax", no_length_limit, decoded_name_verdict::stays_inside, L"C\xFF1Ax"},
    // Device names, also with the superscript digits that COM and LPT take.
    {"CON", no_length_limit, decoded_name_verdict::names_device, L"CON"},
    {"\xD0\xBF/nul.txt", no_length_limit, decoded_name_verdict::names_device, L"\x043F/nul.txt"},
    {"COM\xC2\xB9", no_length_limit, decoded_name_verdict::names_device, L"COM\xB9"},
    {"lpt\xC2\xB3.log", no_length_limit, decoded_name_verdict::names_device, L"lpt\xB3.log"},
    {"COM\xE2\x81\xB9", no_length_limit, decoded_name_verdict::stays_inside, L"COM\x2079"},
    {"CON\xC3\xA9", no_length_limit, decoded_name_verdict::stays_inside, L"CON\xE9"},
    // Overlong forms of '.', '/', '\' and 'C': refused as a whole, never
    // decoded into the characters they spell.
    {"\xC0\xAE\xC0\xAE/x", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
    {"\xE0\x80\xAE\xE0\x80\xAE/x", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
    {"a\xC0\xAF..\xC0\xAFx", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
    {"a\xC1\x9C..", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
    {"\xC1\x83ON", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
    {"\xF0\x80\x80\xAE.", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
    // Other broken UTF-8: a name in the ANSI code page wrongly flagged, cut
    // sequences, stray continuation bytes, surrogates, values past U+10FFFF.
    {"caf\xE9.txt", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
    {"\xE4\xB8", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
    {"x\xC3", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
    {"\x80x", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
    {"\xED\xA0\xBD\xED\xB8\x80", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
    {"\xF4\x90\x80\x80", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
    {"\xF8\x88\x80\x80\x80", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
    {"\xFF\xFE", no_length_limit, decoded_name_verdict::not_utf8, nullptr},
};

TEST(Utf8EntryNames, DecodesAndJudgesTheDecodedName)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const vetra::decoded_entry_name result = vetra::decode_utf8_entry_name(c.stored, c.max_units);
        EXPECT_EQ(result.verdict, c.verdict);
        if (c.decoded) {
            EXPECT_EQ(result.name, std::wstring(c.decoded));
            EXPECT_EQ(vetra::utf16_to_utf8(result.name), std::string(c.stored)) << "round trip";
        } else {
            EXPECT_TRUE(result.name.empty());
        }
    }
}

// The limit counts UTF-16 units of the decoded name, the unit of the wide
// paths it becomes: 3-byte characters shrink, 4-byte ones take two units, so
// a name of few characters can still pass the limit once decoded.
TEST(Utf8EntryNames, LengthLimitCountsDecodedUnits)
{
    std::string chinese;  // 100 characters, 300 bytes
    for (int i = 0; i < 100; ++i)
        chinese += "\xE4\xB8\x96";
    EXPECT_EQ(vetra::decode_utf8_entry_name(chinese, 100).verdict, decoded_name_verdict::stays_inside);
    EXPECT_EQ(vetra::decode_utf8_entry_name(chinese, 99).verdict, decoded_name_verdict::too_long);
    EXPECT_EQ(vetra::decode_utf8_entry_name(chinese, 100).name, repeated(L"\x4E16", 100));

    std::string faces;  // 60 characters, 240 bytes, 120 units
    for (int i = 0; i < 60; ++i)
        faces += "\xF0\x9F\x98\x80";
    EXPECT_EQ(vetra::decode_utf8_entry_name(faces, 120).verdict, decoded_name_verdict::stays_inside);
    EXPECT_EQ(vetra::decode_utf8_entry_name(faces, 119).verdict, decoded_name_verdict::too_long);

    // The safety verdict comes before the length one.
    EXPECT_EQ(vetra::decode_utf8_entry_name("../" + chinese, 10).verdict, decoded_name_verdict::leads_outside);
    EXPECT_EQ(vetra::decode_utf8_entry_name("\xC0\xAE" + chinese, 10).verdict, decoded_name_verdict::not_utf8);
}

TEST(Utf8EntryNames, UnpairedSurrogateEncodesAsReplacement)
{
    EXPECT_EQ(vetra::utf16_to_utf8(std::wstring(1, wchar_t(0xD800)) + L"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(vetra::utf16_to_utf8(std::wstring(1, wchar_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(Utf8EntryNames, FolderEntries)
{
    struct FolderCase {
        const char* stored;
        std::uint32_t attributes;
        std::uint64_t size;
        bool folder;
    };
    const FolderCase folder_cases[] = {
        {"dir/", 0, 0, true},
        {"dir\\", 0x20, 0, true},
        {"dir", 0x10, 0, true},              // DOS folder attribute, no slash
        {"a/b", 0x41ED0010, 0, true},        // Unix mode above the DOS byte
        {"dir", 0x10, 1, false},             // data: a file whatever its attribute says
        {"dir", 0x20, 0, false},             // archive attribute: an empty file
        {"dir", 0x41ED0000, 0, false},       // only a Unix folder mode: not a DOS folder
        {"", 0x10, 0, false},
    };
    for (const FolderCase& c : folder_cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(vetra::is_folder_entry(c.stored, c.attributes, c.size), c.folder);
    }
}

}  // namespace
