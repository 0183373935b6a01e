/*
 * Tests the leading bytes against a signature table first, then the path's ending against an
 * extension table, and falls back to a generic binary type. Content thus wins over a misleading
 * name: PNG bytes under a .jpg path are reported as image/png.
 */
#include "assets/content_type.hpp"

#include <array>
#include <utility>

namespace tessaron::assets {
namespace {

struct Signature {
  std::size_t offset;
  // A magic holding zero bytes needs an explicit length: a plain literal would stop at the first
  // zero and, if left empty, match every file.
  std::string_view magic;
  std::string_view type;
};

// Binary formats that name themselves; text formats are told by their extension.
constexpr std::array kSignatures{
    Signature{0, "\x89PNG\r\n\x1a\n", "image/png"},
    Signature{0, "\xff\xd8\xff", "image/jpeg"},
    Signature{0, "GIF8", "image/gif"},
    Signature{8, "WEBP", "image/webp"},
    Signature{4, "ftyp", "video/mp4"},
    Signature{0, "wOF2", "font/woff2"},
    Signature{0, "wOFF", "font/woff"},
    Signature{0, std::string_view("\x00\x01\x00\x00", 4), "font/ttf"},
    Signature{0, "OTTO", "font/otf"},
};

// The size must equal the number of rows: a spare slot would hold an empty extension, which every
// path ends with.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kExtensions{{
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".ico", "image/x-icon"},
    {".mp4", "video/mp4"},
    {".json", "application/json"},
    {".ttf", "font/ttf"},
    {".otf", "font/otf"},
    {".woff", "font/woff"},
    {".woff2", "font/woff2"},
    {".wasm", "application/wasm"},
}};

}  // namespace

std::string_view content_type(std::string_view path, std::string_view bytes) {
  for (const auto& s : kSignatures) {
    if (bytes.size() >= s.offset + s.magic.size() && bytes.substr(s.offset, s.magic.size()) == s.magic) {
      return s.type;
    }
  }
  for (const auto& [extension, type] : kExtensions) {
    if (path.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace tessaron::assets
