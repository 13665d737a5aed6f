# Cross build for 32-bit Windows with mingw-w64. The posix thread model links its threads library
# statically, so the program needs no DLL beyond the system's own.
set(TOLVIK_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# CTest runs the Windows test programs (and lists their tests) under Wine.
find_program(TOLVIK_WINE wine)
if(TOLVIK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLVIK_WINE})
endif()
