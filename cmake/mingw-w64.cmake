# Cross-building for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads
# flavour, which std::thread and std::mutex need), into programs that carry their
# whole runtime: nothing of the compiler's has to sit beside them.
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# Tests then run through Wine (CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELKORA_ALVO x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELKORA_ALVO}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELKORA_ALVO}-g++-posix)
set(CMAKE_ASM_COMPILER ${VELKORA_ALVO}-gcc-posix)
set(CMAKE_RC_COMPILER ${VELKORA_ALVO}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELKORA_ALVO})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(VELKORA_WINE NAMES wine wine64)
if(VELKORA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELKORA_WINE})
endif()
