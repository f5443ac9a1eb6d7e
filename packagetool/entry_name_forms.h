#pragma once
// The forms of a package entry's name that Parcelor, an ANSI program, needs.
// A name flagged as UTF-8 (as 7-Zip, Info-ZIP, WinZip and python's zipfile
// write any name beyond ASCII) is decoded as UTF-8; every other name is
// ANSI text, as the toolset's own packages are written.

#include <minizip/unzip.h>

#include <string>

struct EntryNameForms {
    // The name in the ANSI code page, '/' kept: what filter texts are
    // compared with and what messages print. A character that the code page
    // lacks prints as '?'.
    std::string ansi;
    // The ANSI form for comparing with filter texts: a character that the
    // code page lacks becomes a byte no one types (DEL), so it matches only a
    // final '*'.
    std::string matched;
    // The decoded name ('/' kept) when the ANSI code page cannot spell it:
    // such an entry is written through the wide file functions. Empty
    // otherwise.
    std::wstring wide;
    // Flagged as UTF-8 but not valid UTF-8: the entry is refused.
    bool badUtf8 = false;
    bool utf8 = false;  // flagged as UTF-8 (and valid)
};

// The forms of the name stored for an entry with the given general-purpose
// flags.
EntryNameForms entryNameForms(const std::string& stored, unsigned long flags);

// The ANSI text converted to UTF-16 (exact: every ANSI byte sequence has one).
std::wstring ansiToWide(const std::string& text);
