/*
 * Fills the archive's shared reading state with its own file and archive offset, then builds the
 * reader's file functions over that state.
 */
#include "archive_file_functions.h"

#include <sfx/file_byte_source.h>

namespace unfurler {

zlib_filefunc_def archive_file_functions(sfx_archive& archive)
{
    sfx::archive_read_state& state = archive.reading;
    state.source = sfx::file_byte_source(archive.file.get());
    state.archive_offset = archive.archive_offset;
    return sfx::read_ahead_file_functions(state);
}

}  // namespace unfurler
