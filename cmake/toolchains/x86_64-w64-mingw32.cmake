# 64-bit Windows build; its programs and tests run here under wine64.
set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WINE_LOADER /usr/lib/wine/wine64 CACHE FILEPATH "Wine loader for 64-bit programs")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
