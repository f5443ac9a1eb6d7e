# 32-bit Windows build, the one that ships; its programs and tests run here
# under Wine's 32-bit loader (wine32:i386) in a WoW64 prefix.
set(MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(WINE_LOADER /usr/lib/wine/wine CACHE FILEPATH "Wine loader for 32-bit programs")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
