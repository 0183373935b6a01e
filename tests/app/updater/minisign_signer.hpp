/*
 * Builds the two texts a minisign check needs, a public key and a signature file, from a random
 * key pair that lives in one TestSigner. Both carry the same random key id, which ties a signature
 * to its key. A different TestSigner therefore has a different key and id, and its signatures do
 * not fit this one's public key.
 */
#pragma once
// Signs like minisign does, with a key pair made for the test run.
#include <string>
#include <string_view>

#include <sodium.h>

namespace tessaron::app::updater::testing {

inline std::string to_base64(std::string_view bytes) {
  // The length libsodium reports includes the terminating NUL, which is cut off again below.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

class TestSigner {
 public:
  TestSigner() {
    // sodium_init returns 1 when the library was already set up, so only a negative result is a
    // failure.
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(pk_, sk_);
    randombytes_buf(key_id_, sizeof key_id_);
  }

  // The public key file's text, base64-encoded as the setting holds it.
  std::string public_key_setting() const {
    // Encoded twice: the inner base64 is the key line of the file, the outer one wraps the whole
    // file text.
    return to_base64("untrusted comment: minisign public key\n" + to_base64(key_blob()) + "\n");
  }
  std::string public_key_line() const { return to_base64(key_blob()); }

  // A signature file's text, base64-encoded as a manifest carries it.
  std::string sign(std::string_view message, bool prehashed = true, std::string_view trusted = "timestamp:1") const {
    unsigned char hash[crypto_generichash_BYTES_MAX];
    const auto* signed_bytes = reinterpret_cast<const unsigned char*>(message.data());
    std::size_t signed_size = message.size();
    if (prehashed) {
      // Prehashed signing covers the 64-byte BLAKE2b hash instead of the message itself.
      crypto_generichash(hash, sizeof hash, signed_bytes, signed_size, nullptr, 0);
      signed_bytes = hash;
      signed_size = sizeof hash;
    }
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, signed_bytes, signed_size, sk_);
    // The two letters tell the verifier which form was signed. With the 8-byte key id and the
    // 64-byte signature the blob has 74 bytes.
    std::string blob = prehashed ? "ED" : "Ed";
    blob.append(reinterpret_cast<const char*>(key_id_), 8);
    blob.append(reinterpret_cast<const char*>(sig), sizeof sig);
    // The second signature covers the first one followed by the comment text without its label, so
    // neither can be swapped alone.
    std::string global_message(reinterpret_cast<const char*>(sig), sizeof sig);
    global_message += trusted;
    unsigned char global[crypto_sign_BYTES];
    crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_message.data()),
                         global_message.size(), sk_);
    std::string file = "untrusted comment: signature from the test key\n" + to_base64(blob) + "\ntrusted comment: " +
                       std::string(trusted) + "\n" +
                       to_base64(std::string_view(reinterpret_cast<const char*>(global), sizeof global)) + "\n";
    return to_base64(file);
  }

 private:
  std::string key_blob() const {
    // The key blob has 42 bytes: 2 letters, the 8-byte id and the 32-byte key. It says Ed
    // whichever signing form is used.
    std::string blob = "Ed";
    blob.append(reinterpret_cast<const char*>(key_id_), 8);
    blob.append(reinterpret_cast<const char*>(pk_), sizeof pk_);
    return blob;
  }
  unsigned char pk_[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk_[crypto_sign_SECRETKEYBYTES];
  unsigned char key_id_[8];
};

}  // namespace tessaron::app::updater::testing
