# BLAKE3's reference C library as Debian ships it inside librust-blake3-dev;
# nothing of it lives in this repository. Its SIMD back-ends are assembly in the
# calling convention of the target: the Unix files on Linux, the GNU-assembler
# Windows files for mingw-w64.
file(GLOB _blake3_dirs LIST_DIRECTORIES true "/usr/share/cargo/registry/blake3-*/c")
list(SORT _blake3_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET _blake3_dirs 0 BLAKE3_DIR)
if(NOT EXISTS "${BLAKE3_DIR}/blake3.h")
  message(FATAL_ERROR "BLAKE3 C sources not found: install librust-blake3-dev")
endif()
message(STATUS "BLAKE3 sources: ${BLAKE3_DIR}")

if(WIN32)
  set(_blake3_abi windows_gnu)
else()
  set(_blake3_abi unix)
endif()
add_library(blake3 STATIC
  ${BLAKE3_DIR}/blake3.c
  ${BLAKE3_DIR}/blake3_dispatch.c
  ${BLAKE3_DIR}/blake3_portable.c
  ${BLAKE3_DIR}/blake3_sse2_x86-64_${_blake3_abi}.S
  ${BLAKE3_DIR}/blake3_sse41_x86-64_${_blake3_abi}.S
  ${BLAKE3_DIR}/blake3_avx2_x86-64_${_blake3_abi}.S
  ${BLAKE3_DIR}/blake3_avx512_x86-64_${_blake3_abi}.S)
target_include_directories(blake3 SYSTEM PUBLIC ${BLAKE3_DIR})
set_target_properties(blake3 PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_compile_options(blake3 PRIVATE $<$<COMPILE_LANGUAGE:C>:-O3>)
