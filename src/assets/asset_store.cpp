/*
 * Looks up a path by binary search in the sorted table and unpacks the matching brotli stream
 * afresh on each request. Serving tries a short list of keys in turn, and the first one that
 * yields bytes also supplies the key used for the content type. A stream that fails to unpack
 * gives no value, just as an absent path does, so serving moves on to the next key.
 */
#include "assets/asset_store.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cstring>

#include "app_log/log.hpp"
#include "assets/content_type.hpp"

namespace tessaron::assets {
namespace {

constexpr std::string_view kTarget = "tessaron::assets";

std::optional<std::string> decompress(const EmbeddedFile& file) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::string out;
  const uint8_t* next_in = file.compressed;
  size_t available_in = file.compressed_size;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // Output stays in the decoder's own buffer and is taken chunk by chunk, so the final size need
  // not be known. A truncated stream asks for more input, which ends the loop and counts as
  // failure.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    size_t available_out = 0;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, nullptr, nullptr);
    size_t size = 0;
    const uint8_t* chunk = BrotliDecoderTakeOutput(state, &size);
    out.append(reinterpret_cast<const char*>(chunk), size);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return out;
}

std::string with_leading_slash(std::string_view path) {
  std::string key;
  if (!path.starts_with('/')) key += '/';
  key += path;
  return key;
}

}  // namespace

std::optional<std::string> AssetStore::find(std::string_view path) const {
  auto it = std::lower_bound(files_.begin(), files_.end(), path,
                             [](const EmbeddedFile& f, std::string_view p) { return std::string_view(f.path) < p; });
  if (it == files_.end() || std::string_view(it->path) != path) return std::nullopt;
  return decompress(*it);
}

prelude::Result<Asset> AssetStore::serve(std::string_view request_path) const {
  std::string path = request_path.empty() || request_path == "/" ? std::string("index.html") : std::string(request_path);
  if (path.starts_with('/')) path.erase(0, 1);
  // For "/about" the keys tried are /about, /about.html, /about/index.html and /index.html.
  const std::string candidates[] = {path, path + ".html", path + "/index.html", "index.html"};
  for (std::size_t i = 0; i < std::size(candidates); ++i) {
    std::string key = with_leading_slash(candidates[i]);
    if (auto bytes = find(key)) {
      std::string_view type = content_type(key, *bytes);
      return Asset{std::move(key), std::move(*bytes), type};
    }
    if (i + 1 < std::size(candidates)) {
      app_log::debug(kTarget, "asset {} not found; fallback to {}", key, candidates[i + 1]);
    }
  }
  return prelude::make_error("asset not found: {}", path);
}

const AssetStore& embedded_store() {
  // Built on first use; the language makes this initialisation thread-safe.
  static const AssetStore store(embedded_files());
  return store;
}

}  // namespace tessaron::assets
