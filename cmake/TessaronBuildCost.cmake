# What a build tree costs to make: debug information, the linker, Boost.Asio and
# Boost.Beast compiled once, and the third-party headers precompiled once per tree.
# Included from the top-level list right after project(), before any target.

# Line tables serve backtraces, sanitizer reports and profilers at a fraction of the
# compile and link cost of full debug information; a debugger session that wants locals
# and types configures with -DTESSARON_FULL_DEBUG_INFO=ON.
option(TESSARON_FULL_DEBUG_INFO "Full debug information (-g) instead of line tables (-g1)" OFF)
if(NOT TESSARON_FULL_DEBUG_INFO)
  foreach(config DEBUG RELWITHDEBINFO)
    foreach(lang C CXX)
      string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_${config} "${CMAKE_${lang}_FLAGS_${config}}")
    endforeach()
  endforeach()
endif()

# The tests' own sources at -O1 in an optimised tree: they drive the program's libraries,
# which keep the tree's -O2, and compile about a fifth faster. (The sanitizer tree builds
# everything at -O0: with the sanitizers' instrumentation, -O1 compiles a third slower.)
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(TESSARON_TEST_OPTIMIZATION "")
else()
  set(TESSARON_TEST_OPTIMIZATION -O1)
endif()

# mold links the test executables several times faster than the default linker.
find_program(TESSARON_MOLD mold)
if(TESSARON_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Asio's and Beast's non-template code is compiled once (src/prelude/boost_separate.cpp)
# instead of in every source that includes them. Every source of a tree must agree.
add_compile_definitions(BOOST_ASIO_SEPARATE_COMPILATION BOOST_BEAST_SEPARATE_COMPILATION)

# The definitions and flags that the imported Boost.JSON, fmt and thread targets add to
# their users, set for every source, so that every target of a kind can share one
# precompiled header (a header is only used with the definitions it was made with).
add_compile_definitions(BOOST_CONTAINER_DYN_LINK BOOST_CONTAINER_NO_LIB BOOST_JSON_DYN_LINK BOOST_JSON_NO_LIB FMT_SHARED)
add_compile_options(-pthread)

# Precompiled headers: the standard library, Boost and fmt, parsed once per tree for the
# program's libraries and once for the test executables (which are position-independent
# executables, not libraries, so they need a header of their own), instead of once per
# source. Only third-party headers go in: a change to our own headers rebuilds only the
# sources that include them.
# clang refuses a header made with other sanitizer flags than the source's: a tree's
# compile options are all set before this file is included.
option(TESSARON_PRECOMPILED_HEADERS "Precompile the third-party headers" ON)
# clang records the time stamps of a header's inputs and refuses the header when one differs:
# the generated list of includes is new in every clone, so a header taken from the compiler
# cache would never serve a fresh clone (the fuzz tree is made with clang).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  # A user names the header as a plain -include, and clang finds HEADER.pch beside it: ccache
  # then hashes that path relative to the source root (it cannot do so inside -Xclang).
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
endif()
set(tessaron_pch_headers
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <filesystem> <functional>
  <map> <memory> <mutex> <optional> <span> <string> <string_view> <thread> <utility>
  <variant> <vector>
  <boost/asio/any_io_executor.hpp> <boost/asio/awaitable.hpp> <boost/asio/co_spawn.hpp>
  <boost/asio/io_context.hpp> <boost/asio/steady_timer.hpp> <boost/asio/this_coro.hpp>
  <boost/asio/thread_pool.hpp> <boost/asio/use_awaitable.hpp>
  <boost/json/value.hpp> <fmt/format.h>)

if(TESSARON_PRECOMPILED_HEADERS)
  set(pch_host ${CMAKE_CURRENT_LIST_DIR}/pch_host.cpp)
  add_library(tessaron_pch_library STATIC ${pch_host})
  target_link_libraries(tessaron_pch_library PRIVATE Boost::headers fmt::fmt)
  target_precompile_headers(tessaron_pch_library PRIVATE ${tessaron_pch_headers})
  # Compiled as the test executables are (-fPIE, not a library's -fPIC, and their
  # optimisation), never linked.
  add_library(tessaron_pch_test OBJECT ${pch_host})
  set_target_properties(tessaron_pch_test PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(tessaron_pch_test PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE} ${TESSARON_TEST_OPTIMIZATION})
  target_link_libraries(tessaron_pch_test PRIVATE Boost::headers fmt::fmt GTest::gmock GTest::gtest)
  target_precompile_headers(tessaron_pch_test PRIVATE ${tessaron_pch_headers} <gmock/gmock.h> <gtest/gtest.h>)
  # Each header is known to the compiler cache by a checksum of its inputs (pch_checksum.py):
  # the header itself records the clone's paths, so its users would miss in a fresh clone.
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    set_target_properties(tessaron_pch_library tessaron_pch_test PROPERTIES CXX_COMPILER_LAUNCHER
      "/usr/bin/python3;${CMAKE_CURRENT_LIST_DIR}/pch_checksum.py;${PROJECT_SOURCE_DIR};${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endif()

# tessaron_use_pch(TARGET library|test): TARGET shares the tree's precompiled header. The
# header holds Asio, whose error categories every source then refers to, so TARGET also
# links Asio's compiled part.
function(tessaron_use_pch target kind)
  if(TESSARON_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM tessaron_pch_${kind})
    if(NOT target STREQUAL tessaron_prelude_base)
      target_link_libraries(${target} PUBLIC tessaron_prelude_base)
    endif()
  endif()
endfunction()
