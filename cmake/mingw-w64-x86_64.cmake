# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DZEMPLO_BUILD_UI=OFF
# Where wine is installed, CTest runs the Windows test programs under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZEMPLO_MINGW_TRIPLE x86_64-w64-mingw32)
# The POSIX thread model: the win32 one has no std::thread or std::mutex in GCC 12.
find_program(CMAKE_C_COMPILER NAMES ${ZEMPLO_MINGW_TRIPLE}-gcc-posix ${ZEMPLO_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ZEMPLO_MINGW_TRIPLE}-g++-posix ${ZEMPLO_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZEMPLO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZEMPLO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each program is one self-contained .exe: no MinGW runtime DLL (libstdc++, libgcc,
# winpthread) to carry beside it, or to find under wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian's wine64 installs its loader outside the PATH.
find_program(ZEMPLO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ZEMPLO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${ZEMPLO_WINE}")
endif()
