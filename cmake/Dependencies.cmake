# Every dependency is found by name; a missing one stops the configuration with
# the package that brings it. scripts/setup installs all of them.
find_package(PkgConfig QUIET)
if(NOT PkgConfig_FOUND)
  message(FATAL_ERROR "pkg-config not found: run scripts/setup (Debian package pkg-config)")
endif()

macro(tessaron_require_pkg target module debian_package)
  pkg_check_modules(${target} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(NOT ${target}_FOUND)
    message(FATAL_ERROR "Missing dependency ${module}: run scripts/setup (Debian package ${debian_package})")
  endif()
endmacro()

macro(tessaron_require_package name debian_package)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR "Missing dependency ${name}: run scripts/setup (Debian package ${debian_package})")
  endif()
endmacro()

set(Boost_NO_WARN_NEW_VERSIONS ON)
tessaron_require_package(Boost "libboost1.81-dev, libboost-json1.81-dev, libboost-url1.81-dev" 1.81.0 EXACT CONFIG COMPONENTS json url)
tessaron_require_package(fmt libfmt-dev CONFIG)
tessaron_require_package(GTest "googletest, libgmock-dev" CONFIG)
tessaron_require_package(benchmark libbenchmark-dev CONFIG)
tessaron_require_package(Protobuf "libprotobuf-dev, protobuf-compiler")
tessaron_require_package(Threads libc6-dev)

tessaron_require_pkg(GIO gio-2.0 libglib2.0-dev)
tessaron_require_pkg(GTK3 gtk+-3.0 libgtk-3-dev)
tessaron_require_pkg(WEBKIT webkit2gtk-4.1 libwebkit2gtk-4.1-dev)
tessaron_require_pkg(APPINDICATOR ayatana-appindicator3-0.1 libayatana-appindicator3-dev)
tessaron_require_pkg(LIBNOTIFY libnotify libnotify-dev)
tessaron_require_pkg(LIBSERIALPORT libserialport libserialport-dev)
tessaron_require_pkg(LIBUDEV libudev libudev-dev)
tessaron_require_pkg(LIBLO liblo liblo-dev)
tessaron_require_pkg(AVAHI avahi-client libavahi-client-dev)
tessaron_require_pkg(CURL libcurl libcurl4-openssl-dev)
tessaron_require_pkg(SODIUM libsodium libsodium-dev)
tessaron_require_pkg(BROTLI "libbrotlienc;libbrotlidec" libbrotli-dev)
tessaron_require_pkg(LIBZIP libzip libzip-dev)

# Libraries that come as npm packages, unpacked by scripts/setup; loaded at run time
# with dlopen, so only their headers are needed to build (the program's build places
# the library files beside the executable).
set(TESSARON_DEPS_DIR ${PROJECT_SOURCE_DIR}/build/deps CACHE PATH "Folder of the unpacked npm-packaged libraries")
foreach(dep onnxruntime tflite)
  if(NOT EXISTS ${TESSARON_DEPS_DIR}/${dep}/include OR NOT EXISTS ${TESSARON_DEPS_DIR}/${dep}/lib)
    message(FATAL_ERROR "Missing dependency ${dep} in ${TESSARON_DEPS_DIR}: run scripts/setup")
  endif()
endforeach()
# The library files themselves, for the tests and benchmarks that load them.
set(TESSARON_ONNXRUNTIME_LIBRARY_FILE ${TESSARON_DEPS_DIR}/onnxruntime/lib/libonnxruntime.so)
set(TESSARON_TFLITE_LIBRARY_FILE ${TESSARON_DEPS_DIR}/tflite/lib/libtensorflowlite_c.so)
add_library(tessaron_onnxruntime_headers INTERFACE)
target_include_directories(tessaron_onnxruntime_headers INTERFACE ${TESSARON_DEPS_DIR}/onnxruntime/include)
add_library(tessaron_tflite_headers INTERFACE)
target_include_directories(tessaron_tflite_headers INTERFACE ${TESSARON_DEPS_DIR}/tflite/include)
