// Runs the stub's whole flow on the self-extractor named by the first
// argument, with the rest of the command line as its own, and prints each
// failure text that would have gone to the message box on standard output.
// Ends with the stub's exit code. For host tests that need the text of a
// failure (the stub itself shows it only in a box).
#include "stub_run.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void print(const std::wstring& message)
{
    std::fwprintf(stdout, L"%ls\n", message.c_str());
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fwprintf(stderr, L"usage: unfurler_message_runner SELF-EXTRACTOR [STUB ARGUMENTS...]\n");
        return 2;
    }
    // The stub's command line starts with its own file, as when it is started.
    const std::wstring own = argv[1];
    std::wstring rest;
    for (int i = 2; i < argc; ++i)
        rest += std::wstring(L" \"") + argv[i] + L"\"";
    const std::wstring command = L"\"" + own + L"\"" + rest;
    return static_cast<int>(unfurler::run_unfurler(command.c_str(), own.c_str(), print));
}
