# Shared part of the mingw-w64 cross toolchains. The including file sets
# MINGW_TRIPLE before including this one.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

# Libraries come from the mingw sysroot (zlib) and from .deps (bzip2, minizip,
# GoogleTest), never from the host.
get_filename_component(_tooling_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${_tooling_root}/.deps/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Boost headers reach the cross compiler through a "boost" link in
# .deps/<triple>/include; the host's Boost CMake files are not used.
set(Boost_NO_BOOST_CMAKE ON CACHE BOOL "")

# Every program runs alone on a clean Windows: no runtime DLLs beside it. The
# same holds for the DLLs that tests build (the i686 runtime would otherwise
# need libgcc_s_dw2-1.dll).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)

# Tests run in a Wine prefix owned by the build tree, never the user's own,
# through the loader that the including file chose. Mono and Gecko are
# switched off so a new prefix never asks to install them.
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml= ${WINE_LOADER})
