#pragma once
// Carries out Hostaid's GetDiskSpace command. The command hands its result
// properties back to its caller instead of storing them itself, so the
// executor needs nothing of the ConfigManager that owns it.

#include <string>
#include <utility>
#include <vector>

// What a command reports: success or failure, and the result properties it
// stores, in the order it stores them.
struct CommandResult {
    bool succeeded = false;
    std::vector<std::pair<std::string, std::string>> props;
};

class CommandExecutor {
public:
    // Queries the free and total bytes of the volume that holds path (passed
    // to the system unchanged), prints the "nFreeBytes" and "nTotalBytes"
    // lines and returns the properties Path, FreeBytes and TotalBytes.
    // Succeeds also when the system rejects the path: both counts are 0 then.
    // Throws std::bad_alloc when memory runs out.
    CommandResult GetDiskSpace(const std::string& path) const;
};
