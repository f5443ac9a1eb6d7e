#pragma once
// Owner of a minizip reader: closes it on every way out.

#include <vetra/unique_zip.h>

#include <minizip/unzip.h>

#include <string>

class ZipReader {
public:
    // Opens the package with the default file functions; check isOpen().
    explicit ZipReader(const std::string& packagePath);

    // True for a zip archive whose directory begins where its end record says
    // and can be walked, including one without entries. The reader cannot
    // open an archive without entries itself; get() is then null, which every
    // minizip call answers as an empty list.
    bool isOpen() const { return reader_.valid() || empty_; }
    unzFile get() const { return reader_.get(); }

private:
    vetra::unique_zip_reader reader_;
    bool empty_ = false;
};

// True when every entry of the package can be reached: each central header
// and each local header is where the directory says and carries its
// signature. Entry data are not checked. Appending to a package that fails
// this would write a package that loses entries.
bool isWholePackage(const std::string& path);

// True when the file is a zip archive without entries: nothing but the
// end-of-central-directory record and its comment.
bool isEmptyZipArchive(const std::string& path);
