#pragma once
// The files a run must never write over, nor take in as a source: the
// package it reads, the copy it writes, the side copy it builds.

#include "same_file.h"

#include <initializer_list>
#include <string>
#include <vector>

// One such file.
struct ProtectedFile {
    std::string path;      // as the command line named it, for messages
    std::string fullPath;  // see fullPathOf
    FileIdentity identity;
};

class ProtectedFiles {
public:
    ProtectedFiles() = default;
    ProtectedFiles(std::initializer_list<std::string> paths);

    // Records the file at path (which need not exist yet).
    void add(const std::string& path);

    // The protected file that targetFullPath names, if any (compared without
    // regard to case); null otherwise. Cheap: no call to the system.
    const ProtectedFile* findByPath(const std::string& targetFullPath) const;

    // The protected file that the open file is, if any. The whole identity
    // (with the volume) is read only when the cheap file index matches.
    const ProtectedFile* findByHandle(HANDLE file) const;

private:
    std::vector<ProtectedFile> files_;
};
