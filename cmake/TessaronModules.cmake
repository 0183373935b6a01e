# Discovery of module folders and the small helpers every module uses.

# Adds ROOT and every folder below it that holds a CMakeLists.txt, in sorted order.
function(tessaron_add_tree root)
  set(base ${PROJECT_SOURCE_DIR}/${root})
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${base}/CMakeLists.txt ${base}/*/CMakeLists.txt)
  list(FILTER lists EXCLUDE REGEX "/node_modules/")
  list(SORT lists)
  foreach(list_file IN LISTS lists)
    get_filename_component(dir ${list_file} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# tessaron_library(NAME SOURCES ... [DEPS ...])
# A static library of the program; headers are included relative to src/.
function(tessaron_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  tessaron_use_pch(${name} library)
endfunction()

# tessaron_test(NAME SOURCES ... [DEPS ...] [LABELS ...])
# A GoogleTest executable whose cases are registered with CTest one by one.
# Label "e2e" marks tests that start the real program or outside tools; the
# sanitizer build runs everything but those.
function(tessaron_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${TESSARON_TEST_OPTIMIZATION})
  # Linked at a fixed address: each case runs as a process of its own, and relocating a
  # position-independent test executable was a third of a sanitizer case's start.
  target_link_options(${name} PRIVATE -no-pie)
  tessaron_use_pch(${name} test)
  # Value-parameterised cases keep their index in their names: a record without a printer
  # prints as its bytes, padding and pointers included, which change from build to build.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES LABELS "${ARG_LABELS}"
               ENVIRONMENT "TESSARON_SOURCE_DIR=${PROJECT_SOURCE_DIR};TESSARON_BUILD_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# tessaron_python_test(NAME SCRIPT TIMEOUT [ARGS ...] [LAUNCHER ...] [ENVIRONMENT ...])
# One CTest end-to-end test that runs a Python test script of this folder (with `-v` and
# ARGS, under LAUNCHER if given). Its shared helpers are the package tests/support, which
# the script imports as `support`: tests/ is its one path entry.
function(tessaron_python_test)
  cmake_parse_arguments(ARG "" "NAME;SCRIPT;TIMEOUT" "ARGS;LAUNCHER;ENVIRONMENT" ${ARGN})
  add_test(NAME ${ARG_NAME}
           COMMAND ${ARG_LAUNCHER} /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SCRIPT} -v ${ARG_ARGS})
  set_tests_properties(${ARG_NAME} PROPERTIES
    LABELS e2e
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "PYTHONPATH=${PROJECT_SOURCE_DIR}/tests;${ARG_ENVIRONMENT}")
endfunction()

# tessaron_device_e2e_test(PREFIX SCRIPT CLASS CASE ...)
# One CTest test per case of a Python end-to-end test that runs the real program
# without a display against the simulated dongle (tests/support/device_road.py).
function(tessaron_device_e2e_test prefix script test_class)
  foreach(case ${ARGN})
    tessaron_python_test(NAME e2e_${prefix}_${case} SCRIPT ${script} ARGS ${test_class}.${case} TIMEOUT 180
                         ENVIRONMENT "TESSARON_BINARY=$<TARGET_FILE:tessaron>" "DONGLE_SIM=$<TARGET_FILE:dongle-sim>")
  endforeach()
endfunction()

# tessaron_run_alone(TEST ...)
# Cases that count what arrives over time (messages a second, a half-second hold) run with
# no other test beside them: on a loaded two-core machine they would measure the machine.
function(tessaron_run_alone)
  set_tests_properties(${ARGN} PROPERTIES RUN_SERIAL TRUE)
endfunction()

# tessaron_benchmark(NAME SOURCES ... [DEPS ...])
function(tessaron_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY TESSARON_BENCHMARKS ${name})
endfunction()

# tessaron_path_definitions(TARGET NAME PATH [NAME PATH ...])
# Defines each NAME as the text of PATH (a generator expression may give it) relative to
# TARGET's executable folder; the code makes it whole with `beside_executable`
# (tests/support/beside_executable.hpp). An absolute path in a definition would put the
# clone's folder into the compiler cache's key of every source of the target, so a fresh
# clone (CI's) would compile them all again.
function(tessaron_path_definitions target)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name path)
    target_compile_definitions(${target} PRIVATE
      ${name}="$<PATH:RELATIVE_PATH,${path},$<TARGET_FILE_DIR:${target}>>")
  endwhile()
endfunction()

# tessaron_place_library_probe(TARGET)
# A copy of the trial-load helper beside TARGET's executable, where the loader of the
# run-time libraries looks for it (device/shared/runtime_library/library_check.hpp).
function(tessaron_place_library_probe target)
  set(placed ${CMAKE_CURRENT_BINARY_DIR}/tessaron-library-probe)
  string(MAKE_C_IDENTIFIER "${CMAKE_CURRENT_BINARY_DIR}" folder_id)
  set(placing tessaron_library_probe_${folder_id})
  if(NOT TARGET ${placing})
    add_custom_command(OUTPUT ${placed}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:tessaron-library-probe> ${placed}
      DEPENDS tessaron-library-probe
      COMMENT "Placing the library probe beside the executables of ${CMAKE_CURRENT_BINARY_DIR}")
    add_custom_target(${placing} DEPENDS ${placed})
  endif()
  add_dependencies(${target} ${placing})
endfunction()

# tessaron_family_libraries(LIB ...)
# Called from a device family's folder, src/device/<family>: the libraries its descriptor
# (family.hpp) needs join the family table's, so that the table's own list names no
# family, and its own types that cross the command boundary (boundary_types.hpp in the
# folder) join the generated header that the boundary's type list includes.
function(tessaron_family_libraries)
  target_link_libraries(tessaron_device_families PUBLIC ${ARGN})
  get_filename_component(family ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  tessaron_register_family_header(TESSARON_FAMILY_BOUNDARY_HEADERS ${family} device/${family}/boundary_types.hpp)
endfunction()

# tessaron_family_command_library(LIB)
# Called from a device family's command folder, src/device/<family>/command: its commands'
# bodies join the command layer, and its commands file src/command/<family>_commands.hpp
# (its rows of the command table and their bindings) joins the generated header that the
# table and the bindings include, so that no shared file lists the families' commands.
function(tessaron_family_command_library lib)
  target_link_libraries(tessaron_command PUBLIC ${lib})
  get_filename_component(family_folder ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  get_filename_component(family ${family_folder} NAME)
  tessaron_register_family_header(TESSARON_FAMILY_COMMAND_HEADERS ${family} command/${family}_commands.hpp)
endfunction()

# Adds HEADER (below src/) to the family headers of PROPERTY; a family without it does
# not configure.
function(tessaron_register_family_header property family header)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${header})
    message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: the family ${family} has no file src/${header}")
  endif()
  set_property(GLOBAL APPEND PROPERTY ${property} ${header})
endfunction()

# tessaron_family_headers(TARGET)
# Gives TARGET (and its users) the headers that include every family's registered file:
# command/family_commands.hpp and ts_bindings/family_boundary_types.hpp. They are written
# once the whole tree has been read, when every family's folders have registered their
# files; their text changes only when those do.
set(TESSARON_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated)
function(tessaron_family_headers target)
  target_include_directories(${target} PUBLIC ${TESSARON_GENERATED_INCLUDE_DIR})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tessaron_write_family_headers)

function(tessaron_write_family_headers)
  tessaron_write_family_header(command/family_commands.hpp TESSARON_FAMILY_COMMAND_HEADERS
    "every device family's commands file, as the families' command\n// folders register them (tessaron_family_command_library).")
  tessaron_write_family_header(ts_bindings/family_boundary_types.hpp TESSARON_FAMILY_BOUNDARY_HEADERS
    "every device family's own types that cross the command boundary,\n// as the families' folders register them (tessaron_family_libraries).")
endfunction()

function(tessaron_write_family_header output property what)
  get_property(headers GLOBAL PROPERTY ${property})
  list(SORT headers)
  set(includes "")
  foreach(header IN LISTS headers)
    string(APPEND includes "#include \"${header}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${TESSARON_GENERATED_INCLUDE_DIR}/${output} CONTENT
"#pragma once
// Written by the build: @what@
@includes@" @ONLY)
endfunction()
