#include "bridge/key_ring.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tessaron::bridge {

std::string random_key() {
  if (sodium_init() < 0) std::abort();  // no random source: nothing can be keyed safely
  std::array<unsigned char, 32> bits{};
  randombytes_buf(bits.data(), bits.size());
  std::string hex(bits.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bits.data(), bits.size());
  hex.pop_back();
  sodium_memzero(bits.data(), bits.size());
  return hex;
}

std::string KeyRing::issue(std::string label) {
  std::string key = random_key();
  std::lock_guard guard(lock_);
  entries_.push_back({key, std::move(label)});
  return key;
}

void KeyRing::revoke(std::string_view key) {
  std::lock_guard guard(lock_);
  std::erase_if(entries_, [&](const Entry& e) { return e.key == key; });
}

std::optional<std::string> KeyRing::label_of(std::string_view key) const {
  std::lock_guard guard(lock_);
  std::optional<std::string> found;
  for (const auto& e : entries_) {
    // Every entry is compared, whatever matched, so timing tells nothing about the keys.
    if (e.key.size() == key.size() && sodium_memcmp(e.key.data(), key.data(), key.size()) == 0) found = e.label;
  }
  return found;
}

}  // namespace tessaron::bridge
