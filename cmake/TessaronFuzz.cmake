# libFuzzer targets. They need clang: scripts/fuzz configures a tree of its own with
# TESSARON_FUZZ=ON, where every library is instrumented for coverage and built with
# AddressSanitizer and UndefinedBehaviorSanitizer. The ordinary release tree builds that
# tree once per test run (the "fuzz_build" test) and then runs each target briefly.
option(TESSARON_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(TESSARON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TESSARON_FUZZ needs clang (scripts/fuzz sets it up)")
  endif()
  # -O1, as libFuzzer's own guide builds targets: the tests run each target briefly, and
  # the tree compiles in about half the time it takes at -O2.
  add_compile_options(-O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzz_targets)
endif()

set(TESSARON_FUZZ_TREE ${PROJECT_BINARY_DIR}/fuzz)
if(NOT TESSARON_FUZZ AND NOT TESSARON_SANITIZE)
  find_program(TESSARON_FUZZ_CLANGXX NAMES clang++-16)
endif()
if(TESSARON_FUZZ_CLANGXX)
  add_test(NAME fuzz_build COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz build ${TESSARON_FUZZ_TREE})
  # The longest step of a test run, started first.
  set_tests_properties(fuzz_build PROPERTIES FIXTURES_SETUP fuzz_tree LABELS e2e TIMEOUT 1200 COST 1000
    ENVIRONMENT "CXX=${TESSARON_FUZZ_CLANGXX}")
endif()

# tessaron_fuzz_target(NAME SOURCES ... [DEPS ...] [RUNS N] [SEEDS folder ...])
# A fuzz target in the fuzz tree; in the release tree a test that runs it for RUNS inputs
# (default 20000), starting from the seed folders, which are only read.
function(tessaron_fuzz_target name)
  cmake_parse_arguments(ARG "" "RUNS" "SOURCES;DEPS;SEEDS" ${ARGN})
  if(TESSARON_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets ${name})
  elseif(TESSARON_FUZZ_CLANGXX)
    if(NOT ARG_RUNS)
      set(ARG_RUNS 20000)
    endif()
    file(RELATIVE_PATH folder ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    add_test(NAME ${name}_briefly
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz run ${TESSARON_FUZZ_TREE}/${folder}/${name}
              -runs=${ARG_RUNS} ${ARG_SEEDS})
    set_tests_properties(${name}_briefly PROPERTIES FIXTURES_REQUIRED fuzz_tree LABELS e2e TIMEOUT 600)
  endif()
endfunction()
