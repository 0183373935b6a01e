#pragma once
// The front end's files, kept compressed in the program and served from memory.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "assets/embedded_table.hpp"
#include "prelude/result.hpp"

namespace tessaron::assets {

struct Asset {
  std::string path;  // the key that was found, after fall-backs
  std::string bytes;
  std::string_view content_type;
};

class AssetStore {
 public:
  // files must be sorted by path and outlive the store.
  explicit AssetStore(std::span<const EmbeddedFile> files) : files_(files) {}

  // The plain bytes of the file with exactly this path ("/index.html"), if any.
  std::optional<std::string> find(std::string_view path) const;

  // Serves a request path: "" stands for "index.html"; an unknown path falls back to
  // path + ".html", path + "/index.html" and "index.html", logging each step.
  prelude::Result<Asset> serve(std::string_view request_path) const;

 private:
  std::span<const EmbeddedFile> files_;
};

// The store of the files built into the program.
const AssetStore& embedded_store();

}  // namespace tessaron::assets
