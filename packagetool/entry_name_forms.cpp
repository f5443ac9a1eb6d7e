#include "entry_name_forms.h"

#include <vetra/utf8_entry_names.h>

#include <windows.h>

namespace {

// The wide text in the ANSI code page with defaultChar for each character
// that it lacks (no best-fit look-alikes: a fullwidth solidus must not turn
// into a '/'); exact is false when one was replaced.
std::string toAnsi(const std::wstring& text, char defaultChar, bool& exact)
{
    exact = true;
    if (text.empty())
        return {};
    const char replacement[2] = {defaultChar, '\0'};
    BOOL usedDefault = FALSE;
    const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()),
                                             nullptr, 0, replacement, &usedDefault);
    if (length <= 0) {
        exact = false;
        return std::string(text.size(), defaultChar);
    }
    std::string ansi(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()), &ansi[0],
                          length, replacement, &usedDefault);
    exact = !usedDefault && ansiToWide(ansi) == text;
    return ansi;
}

}  // namespace

std::wstring ansiToWide(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

EntryNameForms entryNameForms(const std::string& stored, unsigned long flags)
{
    EntryNameForms forms;
    if ((flags & vetra::utf8_name_flag) == 0) {
        forms.ansi = forms.matched = stored;
        return forms;
    }
    auto decoded = vetra::utf8_to_utf16(stored);
    if (!decoded) {
        forms.badUtf8 = true;
        forms.ansi = forms.matched = stored;
        return forms;
    }
    forms.utf8 = true;
    // With UTF-8 as the ANSI code page the stored bytes already are the name.
    if (::GetACP() == CP_UTF8) {
        forms.ansi = forms.matched = stored;
        return forms;
    }
    bool exact = true;
    forms.ansi = toAnsi(*decoded, '?', exact);
    if (exact) {
        forms.matched = forms.ansi;
    } else {
        forms.matched = toAnsi(*decoded, '\x7F', exact);
        forms.wide = std::move(*decoded);
    }
    return forms;
}
