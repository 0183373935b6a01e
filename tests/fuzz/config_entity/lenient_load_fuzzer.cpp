// A body written by a newer program, read part by part over the defaults.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config_entity/lenient/load_newer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)tessaron::config_entity::lenient::load_newer(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
