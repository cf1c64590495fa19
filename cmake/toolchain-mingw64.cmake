# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix threads),
# from the packages g++-mingw-w64-x86-64-posix and mingw-w64-tools.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
#         -DZEV_WINDOWS_DEPS_DIR=<prefix of the cross-built OpenCV and GLEW> ...
#
# Every compile gets -Wa,-muse-unaligned-vector-move: Win64 keeps the stack
# 16-byte aligned only, so an AVX2 or AVX-512 kernel that spills a vector to
# the stack with an aligned move can fault; the assembler turns those moves
# into unaligned ones, which cost nothing on aligned data.
#
# Every link is -static: with -shared as well, a DLL takes libgcc, libstdc++,
# winpthread and libgomp inside it and imports only system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZEV_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZEV_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEV_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEV_MINGW_TARGET}-windres)
set(CMAKE_AR ${ZEV_MINGW_TARGET}-gcc-ar-posix CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${ZEV_MINGW_TARGET}-gcc-ranlib-posix CACHE FILEPATH "ranlib")

set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Libraries, headers and packages come from the cross environment and the
# dependency prefix only, never from the build machine's /usr.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEV_WINDOWS_DEPS_DIR)
set(CMAKE_FIND_ROOT_PATH /usr/${ZEV_MINGW_TARGET} ${ZEV_WINDOWS_DEPS_DIR})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
