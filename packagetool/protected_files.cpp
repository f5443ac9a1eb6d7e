/*
 * Records the files a run must not touch, each with its full path and identity taken when added,
 * and matches a target by full-path text or, for an open handle, by file index first and whole
 * identity only then.
 */
#include "protected_files.h"

#include <windows.h>

ProtectedFiles::ProtectedFiles(std::initializer_list<std::string> paths)
{
    for (const auto& path : paths)
        add(path);
}

void ProtectedFiles::add(const std::string& path)
{
    files_.push_back(ProtectedFile{path, fullPathOf(path), identityOf(path)});
}

const ProtectedFile* ProtectedFiles::findByPath(const std::string& targetFullPath) const
{
    if (targetFullPath.empty())
        return nullptr;
    for (const auto& file : files_)
        if (!file.fullPath.empty() && ::lstrcmpiA(targetFullPath.c_str(), file.fullPath.c_str()) == 0)
            return &file;
    return nullptr;
}

const ProtectedFile* ProtectedFiles::findByHandle(HANDLE file) const
{
    unsigned long long index = 0;
    // When the index can't be read, mayBeOne starts true so the whole identity is still compared.
    bool mayBeOne = !fileIndexOf(file, index);
    for (const auto& protectedFile : files_)
        mayBeOne = mayBeOne || (protectedFile.identity.known && protectedFile.identity.index() == index);
    if (!mayBeOne)
        return nullptr;
    const FileIdentity identity = identityOf(file);
    for (const auto& protectedFile : files_)
        if (identity.sameAs(protectedFile.identity))
            return &protectedFile;
    return nullptr;
}
