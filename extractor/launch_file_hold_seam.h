#pragma once
// The test seam of launch_file_hold: tests observe the moments between which
// another process could try to change the launch file. Only the hold and its
// tests include this header.

#include <string>

namespace unfurler {

// The moments at which a test observer is told where the hold stands.
enum class launch_hold_stage {
    extraction_handle_closed,  // the extraction's handle is closed, the held one not yet open
    before_process_creation,   // the file is held; its process is created next
};

// Called with the stage and the launch file's path; nullptr (the default) for
// none. Must not throw.
using launch_hold_observer = void (*)(launch_hold_stage stage, const std::wstring& path);
void set_launch_hold_observer(launch_hold_observer observer);

}  // namespace unfurler
