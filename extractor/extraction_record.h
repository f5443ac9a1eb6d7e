#pragma once
// What one run of the stub changed in the target folder, in the order it
// happened, so that cleanup can undo it newest first. Needs no Windows header.

#include <string>
#include <vector>

namespace unfurler {

// One change: path was created by the run (a file or a folder), or, when
// kept_aside is not empty, the user's file at path was renamed to kept_aside
// (same folder) before the run wrote its own file there. Cleanup deletes what
// the run created and renames a kept file back.
struct recorded_path {
    std::wstring path;
    std::wstring kept_aside;

    bool operator==(const recorded_path& other) const
    {
        return path == other.path && kept_aside == other.kept_aside;
    }
};

using extraction_record = std::vector<recorded_path>;

// The name under which the user's file name is kept aside while the run uses
// its place: attempt 1 gives "NAME.unfurler-kept", attempt n > 1
// "NAME.unfurler-kept-n". The suffix says where the file came from, so a file
// left behind by a killed run is easy to find and to rename back.
std::wstring kept_aside_name(const std::wstring& path, unsigned attempt);

}  // namespace unfurler
