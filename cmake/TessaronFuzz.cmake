# libFuzzer targets. They need clang, and they live in the sanitizer tree, which scripts/build
# makes with clang: the program's code there is instrumented for libFuzzer's coverage beside
# AddressSanitizer and UndefinedBehaviorSanitizer, so the program's libraries are compiled once
# for the unit tests and the fuzz targets alike (executables without libFuzzer's main take the
# sanitizer runtime's default coverage hooks). Each target runs briefly as a test of that tree;
# scripts/fuzz runs one for longer.
if(TESSARON_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(TESSARON_FUZZ ON)
  set(TESSARON_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
  add_compile_options(${TESSARON_FUZZ_COVERAGE})
  add_custom_target(fuzz_targets)
else()
  set(TESSARON_FUZZ OFF)
endif()

# The folders added after this call, and the tests' precompiled header, are compiled without
# that coverage: the tests' own code is not what the fuzz targets measure (the fuzz targets'
# own sources included), and its instrumentation was a fifth of its compile time.
function(tessaron_tests_without_fuzz_coverage)
  if(NOT TESSARON_FUZZ)
    return()
  endif()
  get_directory_property(options COMPILE_OPTIONS)
  list(REMOVE_ITEM options ${TESSARON_FUZZ_COVERAGE})
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${options}")
  if(TARGET tessaron_pch_test)
    get_target_property(options tessaron_pch_test COMPILE_OPTIONS)
    list(REMOVE_ITEM options ${TESSARON_FUZZ_COVERAGE})
    set_target_properties(tessaron_pch_test PROPERTIES COMPILE_OPTIONS "${options}")
  endif()
endfunction()

# tessaron_fuzz_target(NAME SOURCES ... [DEPS ...] [RUNS N] [SEEDS folder ...])
# A fuzz target of the sanitizer tree and a test that runs it for RUNS inputs (default 20000),
# starting from the seed folders, which are only read.
function(tessaron_fuzz_target name)
  if(NOT TESSARON_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "RUNS" "SOURCES;DEPS;SEEDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 20000)
  endif()
  add_test(NAME ${name}_briefly
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz run $<TARGET_FILE:${name}> -runs=${ARG_RUNS} ${ARG_SEEDS})
  set_tests_properties(${name}_briefly PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
