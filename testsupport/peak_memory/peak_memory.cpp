// The benchmarks' memory meter: starts a program with the rest of its own
// command line (taken as it stands, quotes included), waits for it and prints
// the process memory counters that a Windows parent reads for a child.
//   peak_memory PROGRAM [ARGUMENTS...]
// Prints one line "peak_memory: private <bytes> working-set <bytes>" after
// the child's own output and exits with the child's exit code (or 255 when it
// could not start it).
//
// The counters are read every few milliseconds while the child runs, and the
// largest values kept: Windows keeps real peaks (PeakPagefileUsage, the peak
// private bytes, and PeakWorkingSetSize) that stay readable after the child
// ends, but Wine reports the current private bytes as the peak and nothing
// once the process is gone, so a sample is the only figure there.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>

namespace {

// The command line after this program's own name and the blanks behind it.
wchar_t* rest_of_command_line()
{
    wchar_t* p = ::GetCommandLineW();
    if (*p == L'"') {
        for (++p; *p != L'\0' && *p != L'"'; ++p) {
        }
        if (*p == L'"')
            ++p;
    } else {
        while (*p != L'\0' && *p != L' ' && *p != L'\t')
            ++p;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    return p;
}

struct Peaks {
    SIZE_T private_bytes = 0;
    SIZE_T working_set = 0;
};

void sample(HANDLE process, Peaks& peaks)
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
        return;
    peaks.private_bytes =
        std::max({peaks.private_bytes, counters.PeakPagefileUsage, counters.PagefileUsage, counters.PrivateUsage});
    peaks.working_set = std::max({peaks.working_set, counters.PeakWorkingSetSize, counters.WorkingSetSize});
}

}  // namespace

int wmain()
{
    wchar_t* const command = rest_of_command_line();
    if (*command == L'\0') {
        std::fprintf(stderr, "usage: peak_memory PROGRAM [ARGUMENTS...]\n");
        return 255;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!::CreateProcessW(nullptr, command, nullptr, nullptr, /* inherit handles */ TRUE, 0, nullptr, nullptr,
                          &startup, &child)) {
        std::fprintf(stderr, "peak_memory: cannot start the program (error %lu)\n", ::GetLastError());
        return 255;
    }
    ::CloseHandle(child.hThread);
    Peaks peaks;
    for (;;) {
        sample(child.hProcess, peaks);
        if (::WaitForSingleObject(child.hProcess, 5) != WAIT_TIMEOUT)
            break;
    }
    sample(child.hProcess, peaks);  // the real peaks, where the system keeps them
    DWORD exit_code = 255;
    ::GetExitCodeProcess(child.hProcess, &exit_code);
    ::CloseHandle(child.hProcess);
    std::fflush(stdout);
    std::printf("peak_memory: private %llu working-set %llu\n", static_cast<unsigned long long>(peaks.private_bytes),
                static_cast<unsigned long long>(peaks.working_set));
    return static_cast<int>(exit_code);
}
