# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (GCC, posix threads).
# ESITI_WIN_PREFIX: where the Windows builds of libxml2 and GoogleTest are installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(toolchainPrefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${toolchainPrefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${toolchainPrefix}-g++-posix)
set(CMAKE_RC_COMPILER ${toolchainPrefix}-windres)

if(NOT ESITI_WIN_PREFIX)
  set(ESITI_WIN_PREFIX "$ENV{ESITI_WIN_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ESITI_WIN_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${toolchainPrefix} ${ESITI_WIN_PREFIX})
set(CMAKE_PREFIX_PATH ${ESITI_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The dependencies' own CMake packages carry what a static link needs (LIBXML_STATIC,
# ws2_32); the host's pkg-config files would point at Linux libraries.
set(CMAKE_FIND_PACKAGE_PREFER_CONFIG ON)
set(ENV{PKG_CONFIG_LIBDIR} "${ESITI_WIN_PREFIX}/lib/pkgconfig")

# Every .exe runs alone: libgcc, libstdc++ and winpthread are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# ctest runs the .exe files through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
