// Steam's library list and the VR runtime's paths file, as another program left them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "openvr_driver/openvr_paths.hpp"
#include "openvr_driver/steam_library.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)tessaron::openvr_driver::library_with_app(text, "250820");
  (void)tessaron::openvr_driver::parse_openvr_paths(text);
  return 0;
}
