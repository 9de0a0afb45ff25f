# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread).
# Libraries come from the MinGW sysroot (Debian's libz-mingw-w64-dev) and from the prefix
# that scripts/build-windows fills (LUMO_WINDOWS_PREFIX); JUCE's CMake package is the host's
# (Debian's juce-modules-source), hence packages are searched on both sides.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LUMO_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LUMO_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMO_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMO_MINGW_HOST}-windres)
set(CMAKE_AR ${LUMO_MINGW_HOST}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${LUMO_MINGW_HOST}-gcc-ranlib-posix CACHE FILEPATH "")

# Passed on to the compiler checks, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LUMO_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${LUMO_MINGW_HOST})
if(LUMO_WINDOWS_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH "${LUMO_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Everything is linked statically: the program is one .exe that needs no MinGW DLLs.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run under Wine, both during the build (artwork, test discovery) and
# under ctest.
find_program(LUMO_WINE wine)
if(LUMO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${LUMO_WINE})
endif()
