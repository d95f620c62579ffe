# Precompiled headers. Every compilation of one kind shares one: the test programs (position-
# independent executables, with GoogleTest), the system's libraries and the platform's libraries
# (whose symbols stay visible). Each is made once by an owner target that carries none of the
# per-target definitions, so that every target of its kind can take it as it is (a definition the
# owner lacks does not spoil it; one it has and a user has differently would).
set(ZOR_PCH_STD <algorithm> <atomic> <chrono> <cstring> <deque> <filesystem> <functional> <map>
    <memory> <mutex> <set> <sstream> <string> <thread> <vector>)
set(ZOR_PCH_PLATFORM ${PROJECT_SOURCE_DIR}/platform/win/WinTypes.h ${PROJECT_SOURCE_DIR}/platform/win/PathMap.h
    ${PROJECT_SOURCE_DIR}/platform/afx/Wnd.h ${PROJECT_SOURCE_DIR}/platform/afx/App.h
    ${PROJECT_SOURCE_DIR}/platform/afx/Controls.h)
function(zor_pch_owners)
  if(NOT ZOR_PCH)
    return()
  endif()
  set(stub ${CMAKE_BINARY_DIR}/pch/PchOwner.cpp)
  # Written only when it changes, so that a new configuration compiles nothing again.
  file(CONFIGURE OUTPUT ${stub} CONTENT "// The owner of a precompiled header: it compiles the header and nothing else.\nint main() { return 0; }\n")
  foreach(kind libs platform)
    add_library(zor_pch_${kind} OBJECT EXCLUDE_FROM_ALL ${stub})
    target_include_directories(zor_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR})
    target_precompile_headers(zor_pch_${kind} PRIVATE ${ZOR_PCH_STD} ${ZOR_PCH_PLATFORM})
  endforeach()
  set_target_properties(zor_pch_platform PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
  if(NOT ZOR_TESTS)
    return()
  endif()
  add_executable(zor_pch_tests EXCLUDE_FROM_ALL ${stub})
  set_target_properties(zor_pch_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
  target_include_directories(zor_pch_tests PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(zor_pch_tests PRIVATE GTest::gmock GTest::gtest)
  zor_test_options(zor_pch_tests)
  target_precompile_headers(zor_pch_tests PRIVATE ${ZOR_PCH_STD} <gmock/gmock.h> <gtest/gtest.h>
    ${ZOR_PCH_PLATFORM} ${PROJECT_SOURCE_DIR}/platform/testing/ScriptedUiDriver.h)
endfunction()

# What every test program compiles with. Its own sources build unoptimised in the test build: a
# test source's GoogleTest expansions took two to three times as long to compile at -O1 under the
# sanitizers, while the code under test keeps its optimisation.
function(zor_test_options target)
  # Without line tables too: a test's failures name their file and line themselves, a sanitizer's
  # report still names the test's functions, and the line tables cost a fifth of their compile time.
  target_compile_options(${target} PRIVATE "$<$<CONFIG:Debug>:-O0;-g0>")
  # The undefined-behaviour checks stay on the code under test; on a test source's own code (GoogleTest
  # expansions, mostly) they doubled its compile time. AddressSanitizer stays on everywhere, so that a
  # test that hands the code a dangling or short buffer is still caught.
  # Nor does a test source's own code keep the checks of a local used after its block ends: unoptimised,
  # every local is a slot poisoned and unpoisoned around its block, which cost a sixth of the compile.
  # Its locals keep their redzones, so a short buffer on a test's stack is still caught.
  if(ZOR_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined -fno-sanitize-address-use-after-scope)
  endif()
  # GCC 12 reports string assignments of the tests' fixtures as overlapping copies when it inlines
  # them at -O2 (a known false positive of that compiler).
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# `target` compiles with the precompiled header of `owner` (zor_pch_tests, zor_pch_libs or
# zor_pch_platform).
function(zor_use_pch target owner)
  if(ZOR_PCH)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# One static library per folder: every .cpp of the folder; its tests/*.cpp form one test program.
#   zor_library(<name> [PLATFORM] [SHARDS n] [ALONE suites...] [DEPS libs...] [TEST_DEPS libs...])
# PLATFORM marks a folder of the platform layer: it is linked into the shared zorplatform
# library (one copy of the platform's process state), so its tests link zorplatform.
# Platform folders take no DEPS on each other: they are one library in the end.
# SHARDS splits a long test program into n runs of its tests side by side, each held to the limit.
# ALONE names long test suites that run as entries of their own (<name>_<suite>), outside the shards,
# so that no shard draws one of them on top of its share; <suite>/<n> splits a suite of several tests
# into n such entries (<name>_<suite>_<i>), and <suite>%<n> deals a seeded model's sequences out over n
# such entries. A parameterised suite is named without its instantiation's prefix: the entry runs
# every instantiation of it.
function(zor_library name)
  cmake_parse_arguments(Z "PLATFORM" "SHARDS" "ALONE;DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${Z_DEPS})
    if(Z_PLATFORM)
      set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
      target_link_libraries(${name} PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
      set_property(GLOBAL APPEND PROPERTY ZOR_PLATFORM_LIBS ${name})
      zor_use_pch(${name} zor_pch_platform)
    else()
      zor_use_pch(${name} zor_pch_libs)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${Z_DEPS})
  endif()
  file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tsrcs AND ZOR_TESTS)
    add_executable(${name}_tests ${tsrcs})
    zor_use_pch(${name}_tests zor_pch_tests)
    set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(Z_PLATFORM)
      target_link_libraries(${name}_tests PRIVATE zorplatform)
    else()
      target_link_libraries(${name}_tests PRIVATE ${name})
    endif()
    target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}_tests PRIVATE ${Z_TEST_DEPS} zor_testing GTest::gmock GTest::gtest)
    zor_test_options(${name}_tests)
    # The folders the program finds its files in stand in one generated source of its own, so that
    # no test source is compiled with a path of this checkout and their objects are alike in each.
    set(paths ${CMAKE_CURRENT_BINARY_DIR}/${name}_test_paths.cpp)
    file(CONFIGURE OUTPUT ${paths} @ONLY CONTENT [[
#include <string>
namespace platform::testing {
std::string TestDataDir() { return "@CMAKE_CURRENT_SOURCE_DIR@/tests"; }
std::string BinDir() { return "@ZOR_BIN_DIR@"; }
std::string FakeDriverDir() { return "@CMAKE_BINARY_DIR@/tests/fakedrivers"; }
}
]])
    target_sources(${name}_tests PRIVATE ${paths})
    set_source_files_properties(${paths} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    # A hang fails within four minutes instead of holding the whole run; a loaded machine (four
    # entries at once beside other builds) still leaves each entry room: it was seen to stretch an
    # entry fifteen-fold, so the entries are cut to take under about eight seconds on quiet cores.
    # With no times of an earlier run (a clean clone), the test run starts the long suites run alone
    # first, then the shards, so that no long entry is left to run by itself at the end.
    set(rest "")
    foreach(alone ${Z_ALONE})
      string(REGEX MATCH "^[A-Za-z0-9_]+" suite "${alone}")
      # The suite's tests, and those of its instantiations (Prefix/<suite>) when it is parameterised.
      set(tests "${suite}.*:*/${suite}.*")
      if(alone MATCHES "/([0-9]+)$")
        # Its tests dealt out over n entries.
        set(pieces ${CMAKE_MATCH_1})
        set(split "GTEST_TOTAL_SHARDS=${pieces};GTEST_SHARD_INDEX=")
      elseif(alone MATCHES "%([0-9]+)$")
        # A seeded model's sequences dealt out over n entries (host/tests/ModelSupport.h); each
        # entry also runs the suite's other tests.
        set(pieces ${CMAKE_MATCH_1})
        set(split "ZOR_TEST_PIECES=${pieces};ZOR_TEST_PIECE=")
      else()
        set(pieces 0)
      endif()
      if(pieces GREATER 0)
        math(EXPR last "${pieces} - 1")
        foreach(i RANGE ${last})
          add_test(NAME ${name}_${suite}_${i} COMMAND ${name}_tests)
          set_tests_properties(${name}_${suite}_${i} PROPERTIES TIMEOUT 240 COST 2
            ENVIRONMENT "${split}${i};GTEST_FILTER=${tests}")
        endforeach()
      else()
        add_test(NAME ${name}_${suite} COMMAND ${name}_tests)
        set_tests_properties(${name}_${suite} PROPERTIES TIMEOUT 240 COST 2 ENVIRONMENT "GTEST_FILTER=${tests}")
      endif()
      string(APPEND rest ":${tests}")
    endforeach()
    if(rest)
      string(SUBSTRING "${rest}" 1 -1 rest)
      set(rest "GTEST_FILTER=-${rest}")
    endif()
    if(Z_SHARDS)
      math(EXPR last "${Z_SHARDS} - 1")
      foreach(i RANGE ${last})
        add_test(NAME ${name}_${i} COMMAND ${name}_tests)
        set_tests_properties(${name}_${i} PROPERTIES TIMEOUT 240 COST 1
          ENVIRONMENT "GTEST_TOTAL_SHARDS=${Z_SHARDS};GTEST_SHARD_INDEX=${i};${rest}")
      endforeach()
    else()
      add_test(NAME ${name} COMMAND ${name}_tests)
      set_tests_properties(${name} PROPERTIES TIMEOUT 240 ENVIRONMENT "${rest}")
    endif()
  endif()
endfunction()

# A deliverable shared library named as the system names it ("Name.dll") in the output folder.
function(zor_deliverable name)
  cmake_parse_arguments(Z "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} SHARED ${Z_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".dll" OUTPUT_NAME ${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${Z_DEPS} zorplatform)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
endfunction()

# Deals the sources of every target of `dir` and the folders below it out over as few unity batches
# as CMAKE_UNITY_BUILD_BATCH_SIZE allows, in batches of equal size: CMake fills each batch up to the
# size and leaves the rest to the last one (49 sources in batches of 16, 16, 16 and 1), so that the
# build ended waiting for one long batch while the other core had nothing left; in equal batches
# (13, 12, 12, 12) the same work finishes together. Called once the targets have all their sources.
function(zor_balance_unity dir)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    get_target_property(tdir ${t} SOURCE_DIR)
    set(n 0)
    foreach(s IN LISTS srcs)
      if(s MATCHES "\\.(cpp|cxx|cc)$" AND NOT s MATCHES "^\\$<")
        get_source_file_property(skip ${s} TARGET_DIRECTORY ${t} SKIP_UNITY_BUILD_INCLUSION)
        if(NOT skip)
          math(EXPR n "${n} + 1")
        endif()
      endif()
    endforeach()
    if(n GREATER CMAKE_UNITY_BUILD_BATCH_SIZE)
      math(EXPR batches "(${n} + ${CMAKE_UNITY_BUILD_BATCH_SIZE} - 1) / ${CMAKE_UNITY_BUILD_BATCH_SIZE}")
      math(EXPR size "(${n} + ${batches} - 1) / ${batches}")
      set_target_properties(${t} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    zor_balance_unity(${d})
  endforeach()
endfunction()
