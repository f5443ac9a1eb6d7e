#pragma once
// Method a never writes into the package itself. It builds the new package as
// a side copy in the package's folder (so the swap stays on one volume) and,
// once the copy is complete and on disk, puts it in the package's place in
// one step. A run killed at any moment therefore leaves the package as it was
// before or complete with every new entry. What a killed run leaves is named
// after the package, and the next run of method a on it removes it.

#include <string>

class SideCopy {
public:
    explicit SideCopy(std::string packagePath);
    ~SideCopy() { discard(); }
    SideCopy(const SideCopy&) = delete;
    SideCopy& operator=(const SideCopy&) = delete;

    // The side copy's name: the package's path with kSuffix.
    static constexpr const char* kSuffix = ".parcelor-new";
    const std::string& path() const { return path_; }

    // Removes a side copy that an interrupted run left; true when one was
    // there and is gone.
    bool removeLeftover();

    // Starts the side copy as a byte copy of the package; false on failure.
    bool startFromPackage();

    // Writes the side copy's bytes through to the disk and puts it in the
    // package's place in one step; false when the package stays as it was
    // (the side copy is then removed).
    bool commit();

    // Removes the side copy unless it was committed; false when it is still
    // there.
    bool discard();

private:
    std::string packagePath_;
    std::string path_;
    bool mayExist_ = false;  // this run may have made the side copy
};
