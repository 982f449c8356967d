# Writes a CTest include file with one test per GoogleTest suite of a test program: each suite runs
# in a process of its own (so a sanitizer's leak check still names a small group of tests), without
# paying one sanitized program start per test.
#
# Run as a script after the program is built:
#   cmake -D PROGRAM=<test program> -D OUTPUT=<include file> -D ENVIRONMENT=<a=b;c=d> -P suite_tests.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${status}):\n${errors}")
endif()

# Suite lines start in the first column and end with a dot, optionally followed by a comment
# naming a type parameter; test lines are indented.
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)

get_filename_component(program_name "${PROGRAM}" NAME)
set(content "# Made by suite_tests.cmake from ${program_name}'s test list.\n")
foreach(suite IN LISTS suites)
  set(name "${program_name}:${suite}")
  string(APPEND content "add_test([=[${name}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${suite}.*]=])\n")
  string(APPEND content "set_tests_properties([=[${name}]=] PROPERTIES ENVIRONMENT [=[${ENVIRONMENT}]=])\n")
endforeach()
file(WRITE "${OUTPUT}" "${content}")
