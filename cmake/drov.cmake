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

# drov_library_pch(name): with DROV_LIBRARY_PCH, the standard headers most of the library's files
# include are precompiled once for the library: about a third less compile time with gcc, half with
# clang. (A build with it off finds a file that forgets one of them.)
function(drov_library_pch name)
  if(DROV_LIBRARY_PCH)
    target_precompile_headers(${name} PRIVATE <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <string> <vector>)
    drov_pch_launcher(${name})
  endif()
endfunction()

# drov_pch_launcher(target): what a target with a precompiled header needs of the compiler and of
# ccache, which caches such compiles only when told to overlook what a precompiled header changes.
function(drov_pch_launcher target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
  if(launcher MATCHES "ccache$")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${launcher}")
  endif()
endfunction()
