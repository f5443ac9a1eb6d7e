#include <sfx/archive_walk.h>

#include <sfx/entry_paths.h>
#include <vetra/entry_names.h>
#include <vetra/utf8_entry_names.h>

#include <algorithm>

namespace sfx {

namespace {

[[noreturn]] void fail_unreadable_entry(std::uint64_t index)
{
    throw archive_error(archive_error::kind::unreadable,
                        "Could not read entry " + std::to_string(index + 1) +
                            " of the directory of the compressed data.");
}

archive_entry read_entry(unzFile zip, std::uint64_t index)
{
    char name[max_entry_name_size + 1] = {};
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name, max_entry_name_size, /* extra */ nullptr, 0,
                                /* comment */ nullptr, 0) != UNZ_OK)
        fail_unreadable_entry(index);
    if (info.size_filename > max_entry_name_size)
        throw archive_error(archive_error::kind::refused_entry,
                            "The name of entry " + std::to_string(index + 1) + " (" + name + "...) is longer than " +
                                std::to_string(max_entry_name_size) + " bytes.");
    archive_entry entry;
    entry.index = index;
    entry.name = name;
    entry.compressed_size = info.compressed_size;
    entry.uncompressed_size = info.uncompressed_size;
    entry.flags = static_cast<std::uint32_t>(info.flag);
    entry.external_attributes = static_cast<std::uint32_t>(info.external_fa);
    entry.folder = vetra::is_folder_entry(entry.name, entry.external_attributes, entry.uncompressed_size);
    return entry;
}

// The verdict of the one rule for entry names on the name as the system will
// see it: decoded as UTF-8 when the archive flags it so (7-Zip, Info-ZIP and
// python's zipfile do for any name beyond ASCII), else on the stored bytes,
// as the toolset's own packages are written. Keeps the decoded name.
vetra::decoded_name_verdict judge_name(archive_entry& entry)
{
    if ((entry.flags & vetra::utf8_name_flag) != 0) {
        vetra::decoded_entry_name decoded = vetra::decode_utf8_entry_name(entry.name);
        entry.utf8_name = std::move(decoded.name);
        return decoded.verdict;
    }
    switch (vetra::check_entry_name(std::string_view(entry.name))) {
    case vetra::entry_name_verdict::leads_outside:
        return vetra::decoded_name_verdict::leads_outside;
    case vetra::entry_name_verdict::names_device:
        return vetra::decoded_name_verdict::names_device;
    case vetra::entry_name_verdict::stays_inside:
        break;
    }
    return vetra::decoded_name_verdict::stays_inside;
}

// Refuses a name that would write outside the target folder or to a device,
// that names no file, or that claims to be UTF-8 and is not: all are signs of
// a damaged or hostile archive.
void check_entry(archive_entry& entry)
{
    auto refuse = [&entry](const char* start, const char* reason) {
        throw archive_error(archive_error::kind::refused_entry, start + entry.name + reason);
    };
    switch (judge_name(entry)) {
    case vetra::decoded_name_verdict::not_utf8:
        return refuse("The name of the entry ", " is marked as UTF-8 but is not valid UTF-8.");
    case vetra::decoded_name_verdict::leads_outside:
        return refuse("The entry ", " leads outside the target folder.");
    case vetra::decoded_name_verdict::names_device:
        return refuse("The entry ", " names a device (such as CON or NUL), not a file in the target folder.");
    case vetra::decoded_name_verdict::too_long:  // no limit is asked for
    case vetra::decoded_name_verdict::stays_inside:
        break;
    }
    // The strict decoder makes no ASCII out of other bytes, so the stored
    // bytes show whether any level of the name is left.
    if (names_no_file(entry.name))
        refuse("The entry ", " names no file in the target folder.");
}

}  // namespace

unique_zip_reader open_archive(zlib_filefunc_def& functions)
{
    unique_zip_reader zip(unzOpen2(/* path */ nullptr, &functions));
    if (!zip)
        throw archive_error(archive_error::kind::unreadable, "Could not open the compressed data.");
    return zip;
}

std::vector<archive_entry> walk_archive(unzFile zip)
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK)
        throw archive_error(archive_error::kind::unreadable, "Could not read the directory of the compressed data.");
    std::vector<archive_entry> entries;
    for (std::uint64_t index = 0; index < global.number_entry; ++index) {
        // Every entry takes a record, so a count that the directory cannot
        // hold ends at the first missing record, not in a huge reservation.
        if (index > 0 && unzGoToNextFile(zip) != UNZ_OK)
            fail_unreadable_entry(index);
        entries.push_back(read_entry(zip, index));
        check_entry(entries.back());
    }
    if (!entries.empty() && unzGoToFirstFile(zip) != UNZ_OK)
        fail_unreadable_entry(0);
    return entries;
}

void check_entry_data(unzFile zip, const archive_entry& entry)
{
    auto refuse = [&entry](const char* start, const char* end) {
        throw archive_error(archive_error::kind::refused_entry, start + entry.name + end);
    };
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        refuse("The data of ", " cannot be read.");
    std::vector<unsigned char> buffer(65536);
    std::uint64_t remaining = entry.uncompressed_size;
    while (remaining > 0) {
        const auto ask = static_cast<unsigned>(std::min<std::uint64_t>(remaining, buffer.size()));
        const int read = unzReadCurrentFile(zip, buffer.data(), ask);
        if (read < 0 || read == 0) {
            unzCloseCurrentFile(zip);
            refuse("The data of ", read < 0 ? " cannot be read." : " ends early.");
        }
        remaining -= static_cast<unsigned>(read);
    }
    // The whole entry has been read, so the reader compares the checksum.
    if (unzCloseCurrentFile(zip) == UNZ_CRCERROR)
        refuse("The checksum of ", " does not match.");
}

}  // namespace sfx
