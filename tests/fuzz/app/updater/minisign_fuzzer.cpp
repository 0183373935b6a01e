// Public keys and signature files from outside: the first line of the input is read as
// a key, the rest as a signature checked over a fixed message with a fixed key.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/updater/minisign.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaron::app::updater;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto line_end = text.find('\n');
  (void)parse_minisign_public_key(text.substr(0, line_end));
  const MinisignPublicKey key{.key_id = {1, 2, 3, 4, 5, 6, 7, 8}, .key = {}};
  const std::string_view signature = line_end == std::string_view::npos ? text : text.substr(line_end + 1);
  if (verify_minisign(key, signature, "the package").ok()) __builtin_trap();  // no key signs with all zeros
  return 0;
}
