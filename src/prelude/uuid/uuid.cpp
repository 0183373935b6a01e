#include "prelude/uuid/uuid.hpp"

#include <sodium.h>

#include <array>
#include <cstdlib>

#include <fmt/format.h>

namespace tessaron::prelude {

std::string new_random_uuid() {
  if (sodium_init() < 0) std::abort();  // no random source: nothing random can be made safely
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // the RFC 4122 variant
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text += fmt::format("{:02x}", bytes[i]);
  }
  sodium_memzero(bytes.data(), bytes.size());  // a key made from it must not linger
  return text;
}

}  // namespace tessaron::prelude
