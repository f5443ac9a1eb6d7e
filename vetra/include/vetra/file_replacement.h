#pragma once
// Replacing a file only by a complete new one: the new bytes go to a partial
// file beside the destination, which is moved over the destination once it is
// whole. Until then the destination keeps its old bytes, so a failed or
// killed run never destroys the file it was asked to replace.

#include <string>

namespace vetra {

class file_replacement {
public:
    // Creates a new empty partial file in destination's folder, named after
    // the destination and the program that writes it, so a leftover of a
    // killed run shows its origin: "<destination>.<writer>-<n>.partial".
    // Returns false (the reason in GetLastError) when it cannot be created,
    // for example in a folder that does not exist; no folder is created.
    bool create(const std::wstring& destination, const std::wstring& writer);

    // The partial file, empty after create. The caller writes it through its
    // own handle and closes that handle before commit.
    const std::wstring& partial_path() const { return partial_; }

    // Moves the partial file over the destination in one step (replacing an
    // existing destination). Returns false, the reason in GetLastError, when
    // the move fails; the destination is then unchanged.
    bool commit();

    file_replacement() = default;
    file_replacement(const file_replacement&) = delete;
    file_replacement& operator=(const file_replacement&) = delete;
    // Removes the partial file unless it was committed.
    ~file_replacement();

private:
    std::wstring destination_;
    std::wstring partial_;
    bool committed_ = false;
};

}  // namespace vetra
