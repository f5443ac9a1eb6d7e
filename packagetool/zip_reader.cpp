#include "zip_reader.h"

#include "buffered_zip_io.h"

#include <cstdio>
#include <cstring>

namespace {
vetra::unique_zip_reader openReader(const std::string& packagePath)
{
    zlib_filefunc64_def functions;
    fillBufferedZipFunctions(functions);
    vetra::unique_zip_reader reader(unzOpen2_64(packagePath.c_str(), &functions));
    // The reader takes an end record cut short as whole (what it cannot read
    // stays as it was), and opens some archives whose directory size or
    // offset does not fit where the directory really is: the first entry of
    // such a package cannot be found, and taken as open it would give
    // nothing without a word.
    unz_global_info64 global;
    if (reader && (unzGetGlobalInfo64(reader.get(), &global) != UNZ_OK ||
                   (global.number_entry > 0 && unzGoToFirstFile(reader.get()) != UNZ_OK)))
        reader.reset();
    return reader;
}
}  // namespace

ZipReader::ZipReader(const std::string& packagePath) : reader_(openReader(packagePath))
{
    if (!reader_)
        empty_ = isEmptyZipArchive(packagePath);
}

bool isWholePackage(const std::string& path)
{
    const ZipReader reader(path);
    if (!reader.isOpen())
        return false;
    if (!reader.get())
        return true;  // a zip archive without entries
    unz_global_info64 global;
    if (unzGetGlobalInfo64(reader.get(), &global) != UNZ_OK)
        return false;
    ZPOS64_T walked = 0;
    int status = unzGoToFirstFile(reader.get());
    for (; status == UNZ_OK; status = unzGoToNextFile(reader.get()), ++walked) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(reader.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        // Opened raw: the local header is checked, nothing is decoded.
        int method = 0, level = 0;
        if (unzOpenCurrentFile2(reader.get(), &method, &level, 1) != UNZ_OK)
            return false;
        unzCloseCurrentFile(reader.get());
    }
    return status == UNZ_END_OF_LIST_OF_FILE && walked == global.number_entry;
}

bool isEmptyZipArchive(const std::string& path)
{
    constexpr std::size_t kRecordSize = 22;
    constexpr std::size_t kLargest = kRecordSize + 0xFFFF;  // with the longest comment
    const vetra::unique_c_file file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    unsigned char bytes[kLargest + 1];
    const std::size_t size = std::fread(bytes, 1, sizeof bytes, file.get());
    if (size < kRecordSize || size > kLargest || std::memcmp(bytes, "PK\x05\x06", 4) != 0)
        return false;
    auto field16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    auto field32 = [&](std::size_t at) {
        return static_cast<unsigned long>(field16(at)) | (static_cast<unsigned long>(field16(at + 2)) << 16);
    };
    // No disks, no entries, an empty central directory at offset 0, and the
    // comment runs to the end of the file.
    return field16(4) == 0 && field16(6) == 0 && field16(8) == 0 && field16(10) == 0 && field32(12) == 0 &&
           field32(16) == 0 && static_cast<std::size_t>(field16(20)) == size - kRecordSize;
}
