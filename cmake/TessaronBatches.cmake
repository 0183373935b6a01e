# Unity builds: each target's sources are compiled up to sixteen at a time as one unit, so
# that the headers they share are read and instantiated once per batch instead of once per
# source (the command tests' thirteen sources: 71 s of CPU as one unit, 126 s as batches of
# eight and five).
#
# The batch files are written here rather than by CMake's own UNITY_BUILD, whose batch files
# include their sources by absolute path: a fresh clone (CI's) would miss the compiler cache
# for every batch that another folder's build had filled. Ours name each source relative to
# the source root, found through a quote-include path that the compiler cache rewrites
# relative to the build folder, so a batch's text and its compile line are the same in
# every clone. The sources' own names (diagnostics, __FILE__, std::source_location) stay
# the source root's path followed by the project-relative name.
#
# A target keeps its sources apart with UNITY_BUILD OFF, a source with
# SKIP_UNITY_BUILD_INCLUSION (CMake's own names for the same wishes). Sources with compile
# settings of their own, generated sources and sources another target of their folder also
# compiles stay apart too.
option(TESSARON_UNITY_BUILD "Compile each target's sources in batches" ON)
set(TESSARON_UNITY_BATCH_SIZE 16)

if(TESSARON_UNITY_BUILD)
  # g++ takes the sources of a batch for headers, and warns of a type of a source's own
  # unnamed namespace used in another of its types, as it would in a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tessaron_batch_tree ${PROJECT_SOURCE_DIR})
endif()

# Batches every target of DIR and of the folders below it.
function(tessaron_batch_tree dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    tessaron_batch_target(${target} "${targets}")
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tessaron_batch_tree(${subdir})
  endforeach()
endfunction()

# Sets OUT to TARGET's C++ sources as absolute paths.
function(tessaron_target_cpp_sources target out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(paths "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      list(APPEND paths ${path})
    endif()
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

# Whether SOURCE (an absolute path) of TARGET may join a batch: OUT is TRUE or FALSE.
function(tessaron_batchable target source folder_targets out)
  set(${out} FALSE PARENT_SCOPE)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" NORMALIZE in_sources)
  cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${source}" NORMALIZE in_build)
  if(NOT in_sources OR in_build)
    return()
  endif()
  foreach(property GENERATED HEADER_FILE_ONLY SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS
                   COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
    if(value AND NOT value STREQUAL "NOTFOUND")
      return()
    endif()
  endforeach()
  # A source is a member of a batch for every target of its folder: another target that
  # compiles it too keeps it apart.
  foreach(other IN LISTS folder_targets)
    if(NOT other STREQUAL target)
      get_target_property(type ${other} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
        tessaron_target_cpp_sources(${other} other_sources)
        if(source IN_LIST other_sources)
          return()
        endif()
      endif()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

function(tessaron_batch_target target folder_targets)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity STREQUAL "unity-NOTFOUND" AND NOT unity)
    return()
  endif()
  get_target_property(binary_dir ${target} BINARY_DIR)
  tessaron_target_cpp_sources(${target} sources)
  set(members "")
  foreach(source IN LISTS sources)
    tessaron_batchable(${target} ${source} "${folder_targets}" batchable)
    if(batchable)
      list(APPEND members ${source})
    endif()
  endforeach()

  set(index 0)
  list(LENGTH members left)
  while(left GREATER 1)
    set(batch "")
    foreach(slot RANGE 1 ${TESSARON_UNITY_BATCH_SIZE})
      if(members)
        list(POP_FRONT members source)
        list(APPEND batch ${source})
      endif()
    endforeach()
    list(LENGTH members left)
    set(includes "")
    foreach(source IN LISTS batch)
      cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE name)
      string(APPEND includes "#include \"${name}\"\n")
    endforeach()
    set(batch_file ${binary_dir}/unity/${target}_${index}.cpp)
    # Written only when its text changes, so a new configuration rebuilds nothing.
    file(CONFIGURE OUTPUT ${batch_file} CONTENT
"// Written by the build: sources of ${target} compiled as one unit.
@includes@" @ONLY)
    target_sources(${target} PRIVATE ${batch_file})
    set_source_files_properties(${batch} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties(${batch_file} TARGET_DIRECTORY ${target} PROPERTIES
      COMPILE_OPTIONS "-iquote${PROJECT_SOURCE_DIR}")
    math(EXPR index "${index} + 1")
  endwhile()
endfunction()
