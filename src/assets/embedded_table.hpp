#pragma once
// The table of embedded front-end files that tools/embed-assets generates: one
// brotli stream per file, sorted by path.
#include <cstddef>
#include <span>

namespace tessaron::assets {

struct EmbeddedFile {
  const char* path;                 // "/index.html", "/assets/index-1b4045d5.css"
  const unsigned char* compressed;  // one complete brotli stream
  std::size_t compressed_size;
};

// The files built into the program, sorted by path.
std::span<const EmbeddedFile> embedded_files();

}  // namespace tessaron::assets
