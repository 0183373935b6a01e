#pragma once
// Verification of minisign signatures: the signature of the file (legacy "Ed"
// over the bytes, or prehashed "ED" over their BLAKE2b-512 hash) and the
// signature over that signature and the trusted comment, with the key id checked.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "prelude/result.hpp"

namespace tessaron::app::updater {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// Takes the key as its base64 line, or as base64 of a whole public key file
// (comment line and key line).
prelude::Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);

// Checks signature_text (a signature file, or base64 of one) over message.
prelude::Result<void> verify_minisign(const MinisignPublicKey& key, std::string_view signature_text,
                                      std::string_view message);

// Standard base64 with padding; none when the text is not base64.
std::optional<std::string> decode_base64(std::string_view text);

}  // namespace tessaron::app::updater
