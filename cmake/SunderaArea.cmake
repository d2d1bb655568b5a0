# sundera_unity(<target>): with SUNDERA_UNITY, the target's sources compile in batches of
# SUNDERA_UNITY_BATCH, one translation unit each, so that shared headers are parsed once a batch.
# File-local names must then be distinct within a target.
function(sundera_unity target)
  if(SUNDERA_UNITY)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${SUNDERA_UNITY_BATCH})
    # GCC takes the sources a batch includes for headers and warns of every class built on a
    # file-local type; within one translation unit that is no fault.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# sundera_area(<target> DIRS <dir>... INCLUDE <dir>... [DEPS <target>...])
#
# One static library per area of the source tree. Sources are globbed (recursively) so that
# adding a class pair needs no CMake edit; an area with no sources yet is an INTERFACE
# library, so that the targets above it link unchanged while the area fills.
function(sundera_area target)
  cmake_parse_arguments(A "" "" "DIRS;INCLUDE;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${dir}/*.cpp" "${dir}/*.c" "${dir}/*.cc")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    sundera_unity(${target})
    target_include_directories(${target} PUBLIC ${A_INCLUDE})
    target_link_libraries(${target} PUBLIC ${A_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${A_INCLUDE})
    target_link_libraries(${target} INTERFACE ${A_DEPS})
  endif()
endfunction()

set(SUNDERA_SUITE_TESTS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/SunderaSuiteTests.cmake")

# sundera_tests(<area-folder> LIBS <target>... [GAME_RUNS <gtest filter>])
#
# All *.cpp of one tests/<area> folder make one GoogleTest program, tests_<area>; CTest runs
# each of its suites in a process of its own. The tests GAME_RUNS names start the built game and
# run one to a process. The game has threads of its own but keeps one processor busy (a battle
# run: 36 s of processor time in 41 s), so CTest counts each as one processor: counted as two,
# they ran alone on a two-processor machine while the other tests waited. CTest gives them time
# beyond their own bound on each run (tests/common/GameRun.h), so that a hung run fails with a
# message instead of a CTest timeout.
function(sundera_tests area)
  cmake_parse_arguments(T "" "GAME_RUNS" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp")
  # A peer/ folder holds programs that tests run, each with its own main.
  list(FILTER sources EXCLUDE REGEX "/peer/")
  if(NOT sources)
    return()
  endif()
  set(exe tests_${area})
  # sundera_test_environment makes every test program headless, keeps it out of the user's
  # folders and off the network beyond the loopback.
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE sundera_test_environment ${T_LIBS} GTest::gmock GTest::gtest_main
    Threads::Threads ${CMAKE_DL_LIBS})
  sundera_unity(${exe})
  # Paths to the trees come from TestPaths.h at run time, never from a -D on every file.
  target_include_directories(${exe} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/${area}"
    "${CMAKE_CURRENT_SOURCE_DIR}/common" "${CMAKE_CURRENT_BINARY_DIR}/generated")
  if(T_GAME_RUNS)
    gtest_discover_tests(${exe}
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      DISCOVERY_TIMEOUT 60
      TEST_FILTER "${T_GAME_RUNS}"
      PROPERTIES TIMEOUT 900)
  endif()
  # The other tests run a suite to a process (cmake/SunderaSuiteTests.cmake), listed after each
  # link; until the first link CTest shows the program as one test that cannot run.
  set(suites "${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake")
  add_custom_command(TARGET ${exe} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "EXE=$<TARGET_FILE:${exe}>" -D "AREA=${area}" -D "EXCLUDE=${T_GAME_RUNS}"
      -D "WORKDIR=${CMAKE_CURRENT_BINARY_DIR}" -D TIMEOUT=600 -D "OUT=${suites}"
      -P "${SUNDERA_SUITE_TESTS_SCRIPT}"
    VERBATIM)
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites_include.cmake")
  file(WRITE "${include}"
    "if(EXISTS [==[${suites}]==])\n  include([==[${suites}]==])\nelse()\n"
    "  add_test([==[${exe}_NOT_BUILT]==] [==[${exe}_NOT_BUILT]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()
