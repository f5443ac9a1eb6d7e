#include "extract_method.h"

#include "entry_info.h"
#include "entry_name_forms.h"
#include "entry_paths.h"
#include "file_times.h"
#include "folders.h"
#include "text_helpers.h"
#include "wide_paths.h"
#include "zip_reader.h"

#include <vetra/unique_handle.h>
#include <vetra/utf8_entry_names.h>

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <set>

namespace {

// Outside the zip reader's status codes, so a failed read (UNZ_ERRNO, -1) is
// never taken for a failed write.
constexpr int kWriteFailed = -1000;
constexpr int kOutOfMemory = -4;
constexpr std::size_t kTransferBufferSize = 4096;

// Folders that this run already found or made for an extracted file, so the
// next file in the same folder need not probe it again; one set for each
// form of path.
template <typename Path>
std::set<Path> knownFolders;

// Makes sure the folder exists; what stands there when it does not. Narrow
// paths, and wide ones for names the ANSI code page cannot spell.
template <typename Path>
PathKind makeSureFolderExists(const Path& folderPath)
{
    if (knownFolders<Path>.count(folderPath) != 0)
        return PathKind::folder;
    if (probePath(folderPath) != PathKind::folder)
        createFolderChain(folderPath);
    const PathKind kind = probePath(folderPath);
    if (kind == PathKind::folder)
        knownFolders<Path>.insert(folderPath);
    return kind;
}

// The C runtime's error number for a failed open of a file for writing.
int errnoOfOpenFailure(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    default:
        return EINVAL;
    }
}

void refuseOverwritingPackage(const char* entryName, const ProtectedFile& package)
{
    std::printf("Skipped entry %s: it would overwrite the package %s.\n", entryName, package.path.c_str());
}

// Why the entry must not be written below baseFolder, if anything. A name
// flagged as UTF-8 is judged decoded, with the length limit in the UTF-16
// units of the wide path it may become; every name is also judged in its
// ANSI form, the path that the narrow file functions see.
EntryPathProblem entryRefusal(const std::string& baseFolder, const char* entryName, const EntryNameForms& forms,
                              const unz_file_info64& info)
{
    if (isNameCut(info))
        return EntryPathProblem::tooLong;  // never write under a cut name
    if (forms.badUtf8)
        return EntryPathProblem::notUtf8;
    if (forms.utf8) {
        const std::size_t baseUnits = ansiToWide(baseFolder).size() + 1;
        const std::size_t room = baseUnits < kMaxComposedPath ? kMaxComposedPath - baseUnits : 0;
        switch (vetra::decode_utf8_entry_name(entryName, room).verdict) {
        case vetra::decoded_name_verdict::leads_outside:
            return EntryPathProblem::leavesBaseFolder;
        case vetra::decoded_name_verdict::names_device:
            return EntryPathProblem::namesDevice;
        case vetra::decoded_name_verdict::too_long:
            return EntryPathProblem::tooLong;
        case vetra::decoded_name_verdict::not_utf8:
            return EntryPathProblem::notUtf8;
        case vetra::decoded_name_verdict::stays_inside:
            break;
        }
    }
    std::string name = forms.ansi;
    replaceChar(name, '/', '\\');
    return checkEntryTarget(baseFolder, name);
}

// Prints why an entry is not written; false when it may be written.
bool refuseEntry(unzFile reader, const std::string& baseFolder, const char* entryName, const EntryNameForms& forms,
                 const unz_file_info64& info)
{
    const char* shown = forms.ansi.c_str();
    switch (entryRefusal(baseFolder, entryName, forms, info)) {
    case EntryPathProblem::none:
        return false;
    case EntryPathProblem::leavesBaseFolder:
        std::printf("Skipped entry %s: its name leads outside the output folder.\n", shown);
        return true;
    case EntryPathProblem::namesDevice:
        std::printf("Skipped entry %s: its name is reserved for a device.\n", shown);
        return true;
    case EntryPathProblem::tooLong:
        std::printf("Skipped entry %s: its path below %s is longer than %u characters.\n",
                    isNameCut(info) ? fullEntryName(reader, info, entryName).c_str() : shown, baseFolder.c_str(),
                    static_cast<unsigned>(kMaxComposedPath));
        return true;
    case EntryPathProblem::notUtf8:
        std::printf("Skipped entry %s: its name is marked as UTF-8 but is not valid UTF-8.\n", shown);
        return true;
    }
    return true;
}

void warnAboutEntry(const char* entryName, int result)
{
    if (result == UNZ_CRCERROR)
        std::printf("Warning: entry %s failed its CRC check; the extracted file is damaged.\n", entryName);
    else if (result == kWriteFailed)
        std::printf("Warning: failed to write entry %s; the extracted file is incomplete.\n", entryName);
    else
        std::printf("Warning: failed to read entry %s (status %d); the extracted file is incomplete.\n", entryName,
                    result);
}

// Names the entry that cannot be written because its folder is missing: a
// file stands in its place (an earlier entry "a/b" before "a/b/c"), or the
// folder could not be made.
void refuseForFolder(const char* entryName, PathKind folder, const std::string& folderPath)
{
    if (folder == PathKind::other)
        std::printf("Skipped entry %s: %s is a file, not a folder.\n", entryName, folderPath.c_str());
    else
        std::printf("Skipped entry %s: the folder %s could not be created.\n", entryName, folderPath.c_str());
}

// Hands one entry to extraction, making its parent folder first unless the
// entry will be refused (so no folder is made outside the base folder).
void extractEntry(unzFile reader, CreatedFolders& createdFolders, const std::string& outputFolder,
                  const char* entryName, const unz_file_info64& info, const ProtectedFiles& protectedFiles)
{
    try {
        const EntryNameForms forms = entryNameForms(entryName, info.flag);
        // A name that the ANSI code page cannot spell makes its folders
        // through the wide functions, in extractCurrentEntry.
        if (forms.wide.empty() && entryRefusal(outputFolder, entryName, forms, info) == EntryPathProblem::none)
            ensureParentFolder(createdFolders, forms.ansi, outputFolder);
    } catch (const std::bad_alloc&) {
    }
    extractCurrentEntry(reader, outputFolder, entryName, info, protectedFiles);
}

// Positions the reader on the first entry whose name, in the ANSI form that
// filter texts are typed in, equals text as a whole, ASCII letters without
// regard to case and '/' and '\\' distinct: what unzLocateFile does with stored
// names, for names stored as UTF-8 too.
bool locateEntry(unzFile reader, const std::string& text)
{
    constexpr std::size_t kLongestLookup = 255;  // the reader looks up no longer name
    if (text.size() > kLongestLookup)
        return false;
    EntryNameBuffer name;
    for (int status = unzGoToFirstFile(reader); status == UNZ_OK; status = unzGoToNextFile(reader)) {
        unz_file_info64 info;
        if (!readEntryInfo(reader, info, name) || isNameCut(info))
            continue;
        const EntryNameForms forms = entryNameForms(name, info.flag);
        if (forms.matched.size() == text.size() &&
            equalsIgnoringAsciiCase(forms.matched.c_str(), text.c_str(), text.size()))
            return true;
    }
    return false;
}

}  // namespace

int extractCurrentEntry(unzFile reader, const std::string& baseFolder, const char* entryName,
                        const unz_file_info64& info, const ProtectedFiles& protectedFiles)
{
    EntryNameForms forms;
    try {
        forms = entryNameForms(entryName, info.flag);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    const char* shown = forms.ansi.c_str();
    if (refuseEntry(reader, baseFolder, entryName, forms, info))
        return kEntryRefused;
    // A folder may be marked only by its MS-DOS attribute, without the '/'.
    const bool folderEntry =
        vetra::is_folder_entry(entryName, static_cast<std::uint32_t>(info.external_fa), info.uncompressed_size);
    const bool wide = !forms.wide.empty();

    std::string targetPath;
    std::string targetFullPath;
    std::wstring wideTargetPath;
    PathKind folder = PathKind::folder;
    std::string folderPath;  // for messages
    try {
        if (wide) {
            std::wstring name = forms.wide;
            std::replace(name.begin(), name.end(), L'/', L'\\');
            if (folderEntry && name.back() != L'\\')
                name += L'\\';
            wideTargetPath = ansiToWide(baseFolder) + L'\\' + name;
            // The folder part, probed without its final '\\'.
            const std::wstring wideFolder = wideTargetPath.substr(0, wideTargetPath.find_last_of(L'\\'));
            folder = makeSureFolderExists(wideFolder);
            const std::size_t lastLevel = forms.ansi.find_last_of("/\\");
            folderPath = lastLevel == std::string::npos ? baseFolder
                                                        : baseFolder + '\\' + forms.ansi.substr(0, lastLevel);
        } else {
            std::string name = forms.ansi;
            replaceChar(name, '/', '\\');
            if (folderEntry && name.back() != '\\')
                name += '\\';
            targetPath = baseFolder + '\\' + name;
            targetFullPath = fullPathOf(targetPath);
            if (const auto* package = protectedFiles.findByPath(targetFullPath)) {
                refuseOverwritingPackage(shown, *package);
                return kEntryRefused;
            }
            // The folder part, probed without its final '\\' so that an
            // existing folder is found and left alone.
            folderPath = targetPath.substr(0, static_cast<std::size_t>(lastBackslash(targetPath)));
            folder = makeSureFolderExists(folderPath);
        }
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    if (folder != PathKind::folder) {
        refuseForFolder(shown, folder, folderPath);
        return kEntryRefused;
    }
    if (folderEntry)
        return 0;  // the folder is made; there is no file to write

    // Opened without truncating it, so that an existing file that turns out to
    // be a package of this run (a link, another spelling) stays untouched.
    const HANDLE opened =
        wide ? ::CreateFileW(wideTargetPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
             : ::CreateFileA(targetPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD openError = ::GetLastError();
    vetra::unique_file file(opened);
    if (!file) {
        // A folder in the file's place would be skipped without a word.
        if ((wide ? probePath(wideTargetPath) : probePath(targetPath)) == PathKind::folder)
            std::printf("Skipped entry %s: a folder stands at its path.\n", shown);
        return errnoOfOpenFailure(openError);
    }
    if (openError == ERROR_ALREADY_EXISTS) {
        if (const auto* package = protectedFiles.findByHandle(file.get())) {
            refuseOverwritingPackage(shown, *package);
            return kEntryRefused;
        }
        if (!::SetEndOfFile(file.get()))
            return errnoOfOpenFailure(::GetLastError());
    }

    if (const int status = unzOpenCurrentFile(reader); status != UNZ_OK) {
        std::printf("Warning: entry %s cannot be decoded (status %d); an empty file was left.\n", shown,
                    status);
        return status;
    }

    char buffer[kTransferBufferSize];
    int result = 0;
    for (;;) {
        const int count = unzReadCurrentFile(reader, buffer, sizeof buffer);
        if (count <= 0) {
            result = count;
            break;
        }
        DWORD written = 0;
        if (!::WriteFile(file.get(), buffer, static_cast<DWORD>(count), &written, nullptr) ||
            written != static_cast<DWORD>(count)) {
            result = kWriteFailed;
            break;
        }
    }
    // The times go on through the open file, once all bytes are out.
    if (result == 0)
        setFileTimesOnHandle(file.get(), static_cast<std::uint32_t>(info.dosDate));
    if (!::CloseHandle(file.release()) && result == 0)
        result = kWriteFailed;

    const int closeStatus = unzCloseCurrentFile(reader);
    if (result == 0)
        result = closeStatus;
    if (result != 0)
        warnAboutEntry(shown, result);
    return result;
}

int extractAllEntries(unzFile reader, CreatedFolders& createdFolders, const std::string& outputFolder,
                      const ProtectedFiles& protectedFiles)
{
    int count = 0;
    EntryNameBuffer name;
    for (int status = unzGoToFirstFile(reader); status == UNZ_OK; status = unzGoToNextFile(reader)) {
        unz_file_info64 info;
        if (!readEntryInfo(reader, info, name))
            continue;
        extractEntry(reader, createdFolders, outputFolder, name, info, protectedFiles);
        ++count;
    }
    return count;
}

int extractListedEntries(unzFile reader, CreatedFolders& createdFolders, const std::string& outputFolder,
                         const std::vector<std::string>& filterTexts, const ProtectedFiles& protectedFiles)
{
    int count = 0;
    EntryNameBuffer name;
    for (const auto& text : filterTexts) {
        if (!locateEntry(reader, text))
            continue;
        unz_file_info64 info;
        if (!readEntryInfo(reader, info, name))
            continue;
        extractEntry(reader, createdFolders, outputFolder, name, info, protectedFiles);
        ++count;
    }
    return count;
}

int extractPackage(CreatedFolders& createdFolders, const std::string& packagePath, const OptionalPath& outputFolder,
                   const std::vector<std::string>& filterTexts)
{
    const ZipReader reader(packagePath);
    if (!reader.isOpen()) {
        std::printf("can't find the package file specified,\n");
        std::printf("make sure the file path is correct.\n");
        return 0;
    }
    if (!outputFolder) {
        std::printf("the string of output folder path should not null.\n");
        return 0;
    }
    switch (probePath(*outputFolder)) {
    case PathKind::missing:
        std::printf("can't find the output folder specified,\n");
        std::printf("make sure the output folder path is correct.\n");
        return 0;
    case PathKind::other:
        std::printf("the output folder specified is not a directory,\n");
        std::printf("make sure the output folder path is correct.\n");
        return 0;
    case PathKind::folder:
        break;
    }
    // No entry may be written over the package being read.
    const ProtectedFiles protectedFiles = {packagePath};
    return filterTexts.empty()
               ? extractAllEntries(reader.get(), createdFolders, *outputFolder, protectedFiles)
               : extractListedEntries(reader.get(), createdFolders, *outputFolder, filterTexts, protectedFiles);
}
