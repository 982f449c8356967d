# Helpers shared by the subsystem folders: one library per folder, sources globbed.

# drov_library(name [DEPS lib...] [PRIVATE_DEPS lib...])
# Builds every *.cpp of the calling folder and its topic folders into one static library.
function(drov_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  drov_library_pch(${name})
endfunction()

# drov_library_pch(name): with DROV_PCH (clang), the standard headers most of the library's files
# include are precompiled once for the library, which about halves its compile time. gcc's
# precompiled headers cost more to load than they save; its builds keep plain includes, so a file that
# forgets one of these includes still fails there.
function(drov_library_pch name)
  if(DROV_PCH)
    target_precompile_headers(${name} PRIVATE <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <string> <vector>)
  endif()
endfunction()
