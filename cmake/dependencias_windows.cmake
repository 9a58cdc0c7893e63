# The Windows build's libraries, made from what Debian ships for Linux: header-only
# ones and C sources are copied or compiled with the cross compiler. The build host's
# /usr/include is never put on the Windows include path (its system headers are
# Linux's), so single libraries' headers are staged into the build folder.
set(VELKORA_CABECALHOS ${PROJECT_BINARY_DIR}/cabecalhos)
file(COPY /usr/include/nlohmann DESTINATION ${VELKORA_CABECALHOS})
file(COPY /usr/include/xxhash.h /usr/include/xxh3.h /usr/include/xxh_x86dispatch.h
  DESTINATION ${VELKORA_CABECALHOS}/xxhash)

add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${VELKORA_CABECALHOS})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# XXH3 from its single header. Its run-time choice of SIMD back-end ships only
# inside Debian's Linux library, so this build keeps the SSE2 baseline that every
# x86-64 processor has.
file(WRITE ${PROJECT_BINARY_DIR}/gerado/xxhash.c
  "#define XXH_STATIC_LINKING_ONLY\n#define XXH_IMPLEMENTATION\n#include <xxhash.h>\n")
add_library(xxhash STATIC ${PROJECT_BINARY_DIR}/gerado/xxhash.c)
target_include_directories(xxhash SYSTEM PUBLIC ${VELKORA_CABECALHOS}/xxhash)
target_compile_definitions(xxhash PUBLIC XXH_DISPATCH_DISABLE_REPLACE)
target_compile_options(xxhash PRIVATE -O3)
add_library(PkgConfig::XXHASH ALIAS xxhash)

# GoogleTest from Debian's source package, built with the cross compiler (it names
# its targets GTest::gtest, GTest::gmock and GTest::gtest_main itself).
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
