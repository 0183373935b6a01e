#pragma once
// A small OSC 1.0 byte writer for test vectors, written from the standard's rules and
// kept apart from the program's encoder: strings NUL-terminated and padded to four
// bytes, numbers big-endian.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace tessaron::test_support::osc_bytes {

using Bytes = std::vector<std::uint8_t>;

inline Bytes be32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}
inline Bytes i32(std::int32_t v) { return be32(static_cast<std::uint32_t>(v)); }
inline Bytes f32(float v) { return be32(std::bit_cast<std::uint32_t>(v)); }

inline Bytes str(std::string_view s) {
  Bytes out(s.begin(), s.end());
  out.push_back(0);
  while (out.size() % 4 != 0) out.push_back(0);
  return out;
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A bundle with the immediate time tag holding the given encoded messages.
inline Bytes bundle(std::initializer_list<Bytes> messages) {
  Bytes out = cat({str("#bundle"), be32(0), be32(1)});
  for (const auto& m : messages) append(out, cat({be32(static_cast<std::uint32_t>(m.size())), m}));
  return out;
}

}  // namespace tessaron::test_support::osc_bytes
