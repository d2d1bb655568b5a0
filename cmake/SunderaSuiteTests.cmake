# cmake -D EXE=<test program> -D AREA=<area> -D EXCLUDE=<gtest filter> -D WORKDIR=<dir>
#       -D TIMEOUT=<s> -D OUT=<file> -P SunderaSuiteTests.cmake
#
# Run after each link of a test program: writes OUT, a CTest file with one test per GoogleTest
# suite of the program ("<area>:<suite>.*"), leaving out the tests EXCLUDE names. A suite runs in
# one process: most tests take a few milliseconds, and the start and exit of a sanitiser process
# (about 0.2 s of processor time) cost more than the tests themselves.
set(exclude "")
if(EXCLUDE)
  set(exclude ":-${EXCLUDE}")
endif()
execute_process(
  COMMAND "${EXE}" --gtest_list_tests "--gtest_filter=*${exclude}"
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${errors}")
endif()

# Suite lines start in the first column and end with a dot, perhaps followed by a type comment.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(text "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND text
      "add_test([==[${AREA}:${suite}.*]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*${exclude}]==])\n"
      "set_tests_properties([==[${AREA}:${suite}.*]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] "
      "TIMEOUT ${TIMEOUT})\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${text}")
