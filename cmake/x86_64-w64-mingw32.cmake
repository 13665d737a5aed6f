# Cross build for 64-bit Windows with mingw-w64: the same program and tests, for running the tests
# under Wine on machines that cannot run 32-bit programs. What ships is the 32-bit build.
set(TOLVIK_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# CTest runs the test programs under Wine's 64-bit loader.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine64)
