/*
 * Turns minisign key and signature texts into raw bytes and checks them with libsodium. Both entry
 * points first unwrap an optional outer base64 layer, cut the text into non-empty lines and decode
 * those that carry data. A decoded key holds 2 bytes of algorithm, 8 of key id and 32 of key; a
 * decoded signature has the same start followed by 64 bytes of signature. Verification succeeds
 * only when the key id and both signatures match.
 */
#include "app/updater/minisign.hpp"

#include <cstring>
#include <optional>
#include <vector>

#include <sodium.h>

namespace tessaron::app::updater {
namespace {

using prelude::make_error;
using prelude::Result;

// A line without its line end; the trusted comment keeps every other byte it was signed with.
std::string_view trim_line(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// The views point into text, so callers keep the string they pass in a local. Blank lines are
// dropped: "a\r\n\r\nb" gives "a" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = trim_line(text.substr(0, end));
    if (!line.empty()) lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

// The text of a minisign file, given as itself or as base64 of itself.
std::string file_text(std::string_view text) {
  // The marker holds a space and a colon, which base64 does not use, so finding it means the text
  // is not encoded.
  if (text.find("untrusted comment:") != std::string_view::npos) return std::string(text);
  if (auto decoded = decode_base64(trim_blanks(text))) {
    if (decoded->find("untrusted comment:") != std::string::npos) return *decoded;
  }
  // A bare key line ends here: it decodes, but without the marker, and is returned still encoded
  // for the parser to decode.
  return std::string(text);
}

}  // namespace

std::optional<std::string> decode_base64(std::string_view text) {
  if (sodium_init() < 0) return std::nullopt;
  // Leaves room for a partial last group: 56 characters give 56 / 4 * 3 + 3 = 45 bytes, of which a
  // key uses 42. The resize below cuts the rest.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t len = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder stops at the first foreign character and still reports
  // success. Comparing end with the end of text is what rejects trailing characters.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  std::string file = file_text(text);
  auto lines = lines_of(file);
  if (lines.empty()) return make_error("the public key is empty");
  // The last line is the key both in a whole file and when the key line stands alone.
  auto raw = decode_base64(lines.back());
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) return make_error("the public key is not a minisign key");
  MinisignPublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

Result<void> verify_minisign(const MinisignPublicKey& key, std::string_view signature_text, std::string_view message) {
  if (sodium_init() < 0) return make_error("the signature library cannot start");
  std::string file = file_text(signature_text);
  auto lines = lines_of(file);
  // untrusted comment, signature, trusted comment, global signature
  if (lines.size() != 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with("trusted comment: ")) {
    return make_error("the signature is not a minisign signature");
  }
  auto sig = decode_base64(lines[1]);
  auto global = decode_base64(lines[3]);
  if (!sig || sig->size() != 74 || !global || global->size() != crypto_sign_BYTES) {
    return make_error("the signature is not a minisign signature");
  }
  bool prehashed = sig->compare(0, 2, "ED") == 0;
  if (!prehashed && sig->compare(0, 2, "Ed") != 0) return make_error("unsupported signature algorithm");
  if (std::memcmp(sig->data() + 2, key.key_id.data(), 8) != 0) {
    return make_error("the signature was made with another key");
  }
  const auto* signature = reinterpret_cast<const unsigned char*>(sig->data() + 10);

  // Declared outside the branch because signed_bytes may point to it until the check below. The
  // full 64 bytes are what a prehashed signature covers; a shorter hash would match none.
  std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
  const auto* signed_bytes = reinterpret_cast<const unsigned char*>(message.data());
  std::size_t signed_size = message.size();
  if (prehashed) {
    crypto_generichash(hash.data(), hash.size(), signed_bytes, signed_size, nullptr, 0);
    signed_bytes = hash.data();
    signed_size = hash.size();
  }
  if (crypto_sign_verify_detached(signature, signed_bytes, signed_size, key.key.data()) != 0) {
    return make_error("the signature does not match the package");
  }

  // The prefix with its one space is not part of the signed text. The second signature covers the
  // 64 raw signature bytes followed by the comment, so a comment taken from another signature
  // fails here.
  std::string_view trusted = lines[2].substr(std::string_view("trusted comment: ").size());
  std::string global_message;
  global_message.reserve(crypto_sign_BYTES + trusted.size());
  global_message.append(sig->data() + 10, crypto_sign_BYTES);
  global_message.append(trusted.data(), trusted.size());
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(global_message.data()), global_message.size(),
                                  key.key.data()) != 0) {
    return make_error("the trusted comment's signature does not match");
  }
  return {};
}

}  // namespace tessaron::app::updater
