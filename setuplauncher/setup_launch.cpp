#include "setup_launch.h"

#include <vetra/growing_buffer.h>
#include <vetra/unique_handle.h>

#include <windows.h>

#include <shellapi.h>

namespace {

using ShellExecuteExAFn = BOOL(WINAPI*)(SHELLEXECUTEINFOA*);

// The current folder, however long; empty when the system cannot report it.
std::string currentFolder()
{
    return vetra::query_growing<char>(MAX_PATH, [](char* buffer, std::size_t capacity) {
        return ::GetCurrentDirectoryA(static_cast<DWORD>(capacity), buffer);
    });
}

// Starts a program through the shell. shell32 is bound here, at its first
// use, not imported: it and everything it pulls in load only after the
// start-up has limited the DLL search to the system folder. (A delay-load
// import library from dlltool does the same on x86_64, but GNU ld drops the
// i686 thunk that the slot of a call through __imp_ points to, and the call
// then jumps to address 0.)
bool shellExecute(SHELLEXECUTEINFOA& execution)
{
    // Stays loaded: the shell may leave threads of its own running in it.
    const HMODULE shell32 = ::LoadLibraryW(L"shell32.dll");
    if (shell32 == nullptr)
        return false;
    const auto shellExecuteEx = reinterpret_cast<ShellExecuteExAFn>(
        reinterpret_cast<void*>(::GetProcAddress(shell32, "ShellExecuteExA")));
    return shellExecuteEx != nullptr && shellExecuteEx(&execution) != FALSE;
}

}  // namespace

std::string setupProgramPath()
{
    std::string path = currentFolder();
    if (path.empty())
        return path;
    if (path.back() != '\\')
        path += '\\';
    return path + "Setup.exe";
}

int launchSetup(const std::string& parameters)
{
    // The full path: a bare name would let the shell run whatever
    // "Setup.exe" it finds along the search path when the current folder
    // holds none.
    const std::string program = setupProgramPath();
    if (program.empty())
        return -1;
    const std::string file = "\"" + program + "\"";
    SHELLEXECUTEINFOA execution{};
    execution.cbSize = sizeof execution;
    // The process handle for the wait; no asynchronous start, so the program
    // is running (or has failed to start) when the call returns.
    execution.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
    execution.lpFile = file.c_str();
    execution.lpParameters = parameters.c_str();
    execution.nShow = SW_SHOWNORMAL;
    const bool started = shellExecute(execution);

    // A start through a document or a running instance may give no handle.
    vetra::unique_process process(execution.hProcess);
    if (process)
        ::WaitForSingleObject(process.get(), INFINITE);
    return started ? 0 : -1;
}
