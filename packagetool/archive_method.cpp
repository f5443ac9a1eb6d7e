#include "archive_method.h"

#include "entry_paths.h"
#include "folders.h"
#include "package_methods.h"
#include "same_file.h"
#include "side_copy.h"
#include "source_file.h"
#include "text_helpers.h"
#include "zip64_choice.h"
#include "zip_reader.h"

#include <vetra/entry_names.h>
#include <vetra/unique_handle.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kTransferBufferSize = 4096;
constexpr int kDeflate = 8;
constexpr int kDefaultLevel = -1;

bool isFolder(const WIN32_FIND_DATAA& item)
{
    return (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isDotItem(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Refuses a composed path that would not fit the 260-character buffers.
bool fitsPathBuffer(const std::string& path, const AddingRun* run = nullptr)
{
    if (path.size() <= kMaxComposedPath)
        return true;
    if (!run || !run->quiet)
        std::printf("Warning: skipped %s: the path is longer than %u characters.\n", path.c_str(),
                    static_cast<unsigned>(kMaxComposedPath));
    return false;
}

void warnFileFailure(const std::string& diskPath, DWORD errorCode, const AddingRun* run = nullptr)
{
    // No line end: the next message continues on the same line.
    if (!run || !run->quiet)
        std::printf("Warning: File %s open/delete operation failed, win32error: %x", diskPath.c_str(),
                    static_cast<unsigned>(errorCode));
}

std::uint32_t dosTimeOf(const FILETIME& lastWrite)
{
    FILETIME local;
    WORD date = 0, time = 0;
    if (!::FileTimeToLocalFileTime(&lastWrite, &local) || !::FileTimeToDosDateTime(&local, &date, &time))
        return 0;
    return (static_cast<std::uint32_t>(date) << 16) | time;
}

// Removes the added files once their data are safe in the closed package.
void removeAddedFiles(const std::vector<std::string>& files)
{
    for (const auto& path : files) {
        try {
            SourceFile::remove(path);
        } catch (const SourceFileError& error) {
            warnFileFailure(path, error.errorCode());
        }
    }
}

// Tells what became of a package that could not be completed: the package
// itself was never written, only its side copy.
void reportIncompletePackage(const std::string& packagePath, int status, bool existed, bool namedFilesStay,
                             const SideCopy& side, bool sideRemoved)
{
    if (namedFilesStay)
        std::printf("Warning: the package %s could not be completed (status %d); the named files stay in the "
                    "working folder.\n",
                    packagePath.c_str(), status);
    else
        std::printf("Warning: the package %s could not be completed (status %d).\n", packagePath.c_str(), status);
    if (existed)
        std::printf("Warning: the package %s is left as it was before this run.\n", packagePath.c_str());
    else
        std::printf("Warning: the unfinished package %s was removed.\n", packagePath.c_str());
    if (!sideRemoved)
        std::printf("Warning: the unfinished copy %s could not be removed; the next run removes it.\n",
                    side.path().c_str());
}

// Whether a filter text may name a file of the working folder: a text that
// leads outside it, or names a device, is refused with a warning.
bool namesFileInside(const std::string& text, const AddingRun& run)
{
    // A final ":NOEXTRACT" marks the text for the copying step of method r
    // and is no part of the path: such a text simply finds no file.
    static const std::string kNoExtract = ":NOEXTRACT";
    std::string path = text;
    if (path.size() >= kNoExtract.size() && path.compare(path.size() - kNoExtract.size(), kNoExtract.size(), kNoExtract) == 0)
        path.erase(path.size() - kNoExtract.size());
    switch (vetra::check_entry_name(path)) {
    case vetra::entry_name_verdict::stays_inside:
        return true;
    case vetra::entry_name_verdict::leads_outside:
        run.say("Warning: skipped %s: it names a file outside the working folder.\n", text.c_str());
        return false;
    case vetra::entry_name_verdict::names_device:
        run.say("Warning: skipped %s: it names a device, not a file.\n", text.c_str());
        return false;
    }
    return false;
}

bool alreadyAdded(const AddingRun& run, const std::string& fullPath)
{
    for (const auto& added : run.fullPathsToRemove)
        if (::lstrcmpiA(added.c_str(), fullPath.c_str()) == 0)
            return true;
    return false;
}

enum class PackageState {
    missing,     // nothing there, or an empty file: a new package is made
    readable,    // a zip archive whose every entry can be reached: appended to
    unreadable,  // a file that cannot be read as a zip archive: never touched
    locked,      // it cannot be opened for reading and writing
};

// What the package path holds. A readable package stays open (held) until
// the swap, so that a working folder that holds it meets it as a file that
// cannot be opened, as before.
PackageState probePackage(const std::string& packagePath, vetra::unique_file& held)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!::GetFileAttributesExA(packagePath.c_str(), GetFileExInfoStandard, &attributes)) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PackageState::missing
                                                                                : PackageState::locked;
    }
    // Writable now (not read-only, not locked), or the swap would fail at
    // the end; held for reading only, so the copy can still read it.
    const vetra::unique_file writable(::CreateFileA(packagePath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (writable)
        held.reset(::CreateFileA(packagePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held)
        return PackageState::locked;
    if (attributes.nFileSizeHigh == 0 && attributes.nFileSizeLow == 0) {
        held.reset();
        return PackageState::missing;  // nothing to lose
    }
    return isWholePackage(packagePath) ? PackageState::readable : PackageState::unreadable;
}

void reportUnreadablePackage(const std::string& packagePath, bool namedFiles)
{
    std::printf("Warning: the package %s cannot be read as a zip archive; nothing was written%s.\n",
                packagePath.c_str(), namedFiles ? " and the named files stay in the working folder" : "");
}

}  // namespace

void AddingRun::say(const char* format, ...) const
{
    if (quiet)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

int addFile(const WIN32_FIND_DATAA& item, AddingRun& run, const std::string& relativeFolder, bool removeAfterwards)
{
    const std::string diskPath = run.workingFolder + '\\' + relativeFolder + '\\' + item.cFileName;
    if (!fitsPathBuffer(diskPath, &run))
        return 0;
    if (run.leftOut.count(diskPath) != 0)
        return 0;
    const std::string entryName = relativeFolder.empty() ? item.cFileName : relativeFolder + '/' + item.cFileName;
    const std::string fullPath = fullPathOf(diskPath);
    // The side copy of the package, when the package lies in the working
    // folder, is this run's own unfinished file.
    if (run.runFiles.findByPath(fullPath))
        return 0;
    // A file named twice (in other spellings, or by a pattern) is added once.
    if (removeAfterwards && alreadyAdded(run, fullPath))
        return 0;

    int closeStatus = ZIP_OK;
    try {
        SourceFile file(diskPath);
        std::uint64_t size = 0;
        try {
            size = file.size();
        } catch (const SourceFileError&) {
            return 0;  // a file whose status cannot be read is skipped quietly
        }

        zip_fileinfo record{};
        record.dosDate = dosTimeOf(item.ftLastWriteTime);
        // Zip64 records whenever the entry might pass 4 GiB, counting what
        // deflate adds to data that do not compress.
        if (const int status = zipOpenNewFileInZip64(run.writer.get(), entryName.c_str(), &record, nullptr, 0,
                                                     nullptr, 0, nullptr /* comment */, kDeflate, kDefaultLevel,
                                                     needsZip64ForDeflate(size) ? 1 : 0);
            status != ZIP_OK) {
            run.firstFailure = status;
            return status;
        }

        char buffer[kTransferBufferSize];
        bool written = true;
        try {
            for (std::size_t count; written && (count = file.read(buffer, sizeof buffer)) > 0;)
                written = zipWriteInFileInZip(run.writer.get(), buffer, static_cast<unsigned>(count)) == ZIP_OK;
            file.close();
        } catch (const SourceFileError& error) {
            // The begun entry cannot be taken back: this pass goes on, and
            // the package is then written again without the file.
            std::printf("Warning: reading %s failed part-way (win32error: %x); it is left out of the package and "
                        "stays in the working folder.\n",
                        diskPath.c_str(), static_cast<unsigned>(error.errorCode()));
            run.leftOut.insert(diskPath);
            run.mustRepeat = true;
            const int status = zipCloseFileInZip(run.writer.get());
            if (status != ZIP_OK)
                run.firstFailure = status;
            return 0;
        }
        closeStatus = zipCloseFileInZip(run.writer.get());
        if (closeStatus == ZIP_OK && !written)
            closeStatus = ZIP_ERRNO;
        if (closeStatus == ZIP_OK && removeAfterwards) {
            run.filesToRemove.push_back(diskPath);
            run.fullPathsToRemove.push_back(fullPath);
        }
    } catch (const SourceFileError& error) {
        warnFileFailure(diskPath, error.errorCode(), &run);
        return 0;
    }
    if (closeStatus != ZIP_OK) {
        run.firstFailure = closeStatus;
        return closeStatus;
    }
    return 1;
}

void walkFolder(HANDLE listing, WIN32_FIND_DATAA& item, AddingRun& run, const std::string& relativeFolder)
{
    do {
        if (run.failed())
            return;
        if (!isFolder(item)) {
            addFile(item, run, relativeFolder, false);
            continue;
        }
        if (isDotItem(item.cFileName))
            continue;
        const std::string subfolder = relativeFolder.empty() ? item.cFileName : relativeFolder + '/' + item.cFileName;
        const std::string pattern = run.workingFolder + '\\' + subfolder + "\\*";
        if (!fitsPathBuffer(pattern, &run))
            continue;
        WIN32_FIND_DATAA subItem;
        vetra::unique_find subListing(::FindFirstFileA(pattern.c_str(), &subItem));
        if (subListing)
            walkFolder(subListing.get(), subItem, run, subfolder);
    } while (::FindNextFileA(listing, &item));
}

void addFilteredFiles(AddingRun& run, const std::vector<std::string>& filterTexts)
{
    for (const auto& text : filterTexts) {
        if (run.failed())
            return;
        if (!namesFileInside(text, run))
            continue;
        const std::string diskPath = run.workingFolder + '\\' + text;
        if (!fitsPathBuffer(diskPath, &run))
            continue;
        const int at = lastBackslash(text);
        std::string relativeFolder = at > 0 ? text.substr(0, static_cast<std::size_t>(at)) : std::string();
        WIN32_FIND_DATAA item;
        vetra::unique_find listing(::FindFirstFileA(diskPath.c_str(), &item));
        if (!listing) {
            run.say("can't find the file %s \n\n", diskPath.c_str());
            continue;
        }
        replaceChar(relativeFolder, '\\', '/');
        addFile(item, run, relativeFolder, true);
    }
}

int archiveFolder(CreatedFolders& createdFolders, const std::string& packagePath, const OptionalPath& workingFolder,
                  const std::vector<std::string>& filterTexts)
{
    // What a run killed before its swap left beside the package goes first.
    SideCopy side(packagePath);
    if (side.removeLeftover())
        std::printf("Removed %s, left by an interrupted run.\n", side.path().c_str());

    WIN32_FIND_DATAA item;
    vetra::unique_find listing;
    const std::string pattern = workingFolder ? *workingFolder + "\\*" : std::string();
    if (workingFolder && fitsPathBuffer(pattern))
        listing.reset(::FindFirstFileA(pattern.c_str(), &item));
    if (!listing) {
        std::printf("can't find the working folder specified,\n");
        std::printf("make sure the working folder path is correct.\n");
        return 0;
    }
    if (!isFolder(item)) {
        std::printf("the working folder specified is not a directory,\n");
        std::printf("make sure the working folder path is correct.\n");
        return 0;
    }

    const bool namedFiles = !filterTexts.empty();
    vetra::unique_file held;
    const PackageState state = probePackage(packagePath, held);
    if (state == PackageState::unreadable) {
        // Appending would lose the entries it cannot reach, and replacing it
        // would lose them all.
        reportUnreadablePackage(packagePath, namedFiles);
        return 0;
    }
    if (state != PackageState::readable) {
        std::printf("can't find the package file specified,\n");
        std::printf("will create a new one.\n");
        if (state == PackageState::locked)
            return 0;  // it could not be replaced either
        ensureParentFolder(createdFolders, packagePath, std::string());
    }
    const bool appending = state == PackageState::readable;

    const ProtectedFiles runFiles = {side.path()};
    std::set<std::string> leftOut;
    for (bool repeat = false;; repeat = true) {
        // A repeated pass starts again from the package as it was.
        if (appending && !side.startFromPackage()) {
            reportIncompletePackage(packagePath, ZIP_ERRNO, true, namedFiles, side, side.discard());
            return 0;
        }
        ZipWriter writer(side.path(), appending ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
        if (!writer.isOpen()) {
            // An appending writer refuses what the reader took (a cut comment).
            const bool sideRemoved = side.discard();
            if (appending)
                reportUnreadablePackage(packagePath, namedFiles);
            if (!sideRemoved)
                std::printf("Warning: the unfinished copy %s could not be removed; the next run removes it.\n",
                            side.path().c_str());
            return 0;
        }
        if (repeat)
            listing.reset(::FindFirstFileA(pattern.c_str(), &item));
        AddingRun run(writer, *workingFolder, leftOut, runFiles);
        run.quiet = repeat;
        try {
            if (namedFiles)
                addFilteredFiles(run, filterTexts);
            else if (listing)
                walkFolder(listing.get(), item, run, std::string());
        } catch (const std::bad_alloc&) {
            // Out of memory: the package is closed with the entries written so far.
        }
        const int closeStatus = writer.close();
        int status = run.firstFailure != ZIP_OK ? run.firstFailure : closeStatus;
        if (status == ZIP_OK && run.mustRepeat) {
            side.discard();
            continue;
        }
        // The package is written whole or not at all: only a complete side
        // copy takes its place.
        held.reset();
        if (status == ZIP_OK && !side.commit())
            status = ZIP_ERRNO;
        if (status != ZIP_OK) {
            reportIncompletePackage(packagePath, status, appending, namedFiles, side, side.discard());
            return 0;
        }
        removeAddedFiles(run.filesToRemove);
        return 0;
    }
}
