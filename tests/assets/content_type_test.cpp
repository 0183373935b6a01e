/*
 * Runs one table of paths, leading bytes and expected MIME types through content_type, covering
 * both recognised content and types that follow from the extension.
 */
#include "assets/content_type.hpp"

#include <gtest/gtest.h>

namespace tessaron::assets {
namespace {

TEST(ContentType, FromContentThenExtension) {
  using namespace std::string_literals;
  // The bytes are a std::string because some rows contain NULs: the s suffix keeps them, where a
  // plain literal would end at the first one.
  struct Case { const char* path; std::string bytes; const char* type; };
  const Case cases[] = {
      {"/assets/index-1.js", "export {}", "text/javascript"},
      {"/assets/index-1.css", "body{}", "text/css"},
      {"/assets/Back-1.svg", "<svg/>", "image/svg+xml"},
      {"/index.html", "<!doctype html>", "text/html"},
      {"/assets/a.png", "\x89PNG\r\n\x1a\nrest", "image/png"},
      {"/assets/clip.mp4", "\0\0\0\x20" "ftypisom"s, "video/mp4"},
      {"/assets/renamed.bin", "\x89PNG\r\n\x1a\n", "image/png"},  // content wins over the name
      {"/assets/Lato-1.ttf", "\0\1\0\0\0\x10"s, "font/ttf"},
      {"/assets/Hand_L-1.fbx", "Kaydara FBX Binary", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type(c.path, c.bytes), c.type) << c.path;
}

}  // namespace
}  // namespace tessaron::assets
