#pragma once
// Extracting the embedded archive into the target folder.

#include "extraction_record.h"
#include "extraction_windows.h"
#include "launch_file_hold.h"
#include "sfx_archive.h"

#include <minizip/unzip.h>

#include <cstdint>
#include <string>
#include <vector>

namespace unfurler {

// Extracts every entry of the archive in archive.file, in central-directory
// order, into archive.settings.TargetDirectory (absolute), appending to record
// every folder that extraction creates (outermost first, for file and folder
// entries alike; a folder that existed before, the target folder included, is
// never recorded) and every file it writes. A file that existed is
// overwritten; with archive.settings.Cleanup on, it is first kept aside under
// kept_aside_name and recorded as such, so cleanup can put it back. All entry
// names are checked before anything is written: one that leads outside the
// target folder, names a device or names no file fails the run; so does a sum
// of the entries' sizes above the free space of the target's volume
// (not_enough_space_error). Stops at the first failure, leaving what was
// written on disk and in record. Raises corrupt_payload_error for an
// unreadable archive directory, an unsafe entry name, and entry data that is
// short or fails its checksum; vetra::win32_error for the other failures (see
// extract_entry). The entry that launch_hold names as the launch file is held
// by it from its extraction on.
void extract_archive(sfx_archive& archive, extraction_record& record, launch_file_hold* launch_hold = nullptr);

// Writes the zip reader's current entry to path (a folder entry when path
// ends in a backslash) with plain writes, and records what it creates (and,
// with keep_existing, the user's file it keeps aside) as extract_archive says.
// Raises vetra::win32_error "Could not create file ", "Could not keep the
// existing file PATH aside", "Could not open file ", "Could not decompress
// chunk k of file " or "Could not write chunk k of file " (k counts 100 MiB
// chunks) with the path, the errors of vetra::create_directories, and
// corrupt_payload_error when the data ends early or fails its checksum. When
// launch_hold names path as the launch file, the file is written shared only
// for reading and then handed to launch_hold (with its errors).
void extract_entry(extraction_record& record, unzFile zip, const std::wstring& path,
                   std::uint64_t uncompressed_size, bool keep_existing, launch_file_hold* launch_hold = nullptr);

}  // namespace unfurler
