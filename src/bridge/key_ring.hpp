#pragma once
// Per-window bridge keys: 256 random bits each, as 64 lowercase hex digits. A key
// identifies the window label it was issued for; look-ups compare in constant time.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron::bridge {

class KeyRing {
 public:
  // A new random key for the window label.
  std::string issue(std::string label);
  void revoke(std::string_view key);
  // The label of the window that holds the key, if any key matches.
  std::optional<std::string> label_of(std::string_view key) const;

 private:
  struct Entry {
    std::string key;
    std::string label;
  };
  mutable std::mutex lock_;
  std::vector<Entry> entries_;
};

// 64 lowercase hex digits from the system's random source.
std::string random_key();

}  // namespace tessaron::bridge
