/*
 * Checks the lookup of files stored as Brotli streams in a table. One test compares the built-in
 * table with a folder of the same files; the others use a small table compressed during set-up, so
 * they can fix which paths exist and damage a stream. Table rows only point at the compressed
 * bytes, which their owner must keep alive.
 */
#include "assets/asset_store.hpp"

#include <brotli/encode.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "support/beside_executable.hpp"
#include "support/text_file.hpp"

namespace tessaron::assets {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;

TEST(EmbeddedStore, EveryBuiltFileComesBackByteForByte) {
  const fs::path root = test_support::beside_executable(TESSARON_EMBEDDED_ASSET_DIR);
  std::size_t count = 0;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    ++count;
    // Table keys start with a slash and use forward slashes, so assets/app.js under root is looked
    // up as /assets/app.js.
    const std::string path = "/" + fs::relative(item.path(), root).generic_string();
    auto bytes = embedded_store().find(path);
    ASSERT_TRUE(bytes.has_value()) << path;
    EXPECT_EQ(*bytes, read_file(item.path())) << path;
  }
  // An empty folder would pass the loop, so at least one file is demanded; the equal counts below
  // rule out table entries without a file.
  EXPECT_GT(count, 0u);
  EXPECT_EQ(embedded_files().size(), count);
  ASSERT_TRUE(embedded_store().find("/index.html").has_value());
}

// A store of a few small files compressed here, to check the serving rules.
class SmallStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters to the tests: the first row is the one damaged later, and the last is
    // removed to get a store without a start page.
    const std::pair<const char*, std::string> files[] = {
        {"/about.html", "<p>about</p>"},
        {"/assets/app-1234abcd.js", "console.log(1)"},
        {"/docs/index.html", "<p>docs</p>"},
        {"/index.html", "<!doctype html><p>start</p>"},
    };
    for (const auto& [path, plain] : files) {
      std::string out(BrotliEncoderMaxCompressedSize(plain.size()) + 64, '\0');
      size_t size = out.size();
      ASSERT_TRUE(BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, plain.size(),
                                        reinterpret_cast<const uint8_t*>(plain.data()), &size,
                                        reinterpret_cast<uint8_t*>(out.data())));
      out.resize(size);
      streams_.push_back(std::move(out));
      table_.push_back({path, nullptr, 0});
    }
    // Pointers are taken only after the last push_back: growing streams_ moves the strings, and a
    // short string may hold its bytes inside itself, so earlier pointers could dangle.
    for (std::size_t i = 0; i < table_.size(); ++i) {
      table_[i].compressed = reinterpret_cast<const unsigned char*>(streams_[i].data());
      table_[i].compressed_size = streams_[i].size();
    }
  }
  std::vector<std::string> streams_;
  std::vector<EmbeddedFile> table_;
};

TEST_F(SmallStore, ServesExactPathsAndFallsBackInOrder) {
  AssetStore store(table_);
  struct Case { const char* request; const char* found; };
  // Besides exact paths, /about finds its .html file and /docs its index.html. Anything else gets
  // the start page, so an unknown path is no error while that page exists.
  const Case cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"/assets/app-1234abcd.js", "/assets/app-1234abcd.js"},
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/Assets/app-1234abcd.js", "/index.html"},  // case-sensitive: falls back to the page
      {"/no/such/file.png", "/index.html"},
  };
  for (const auto& c : cases) {
    auto asset = store.serve(c.request);
    ASSERT_TRUE(asset.ok()) << c.request;
    EXPECT_EQ(asset.value().path, c.found) << c.request;
  }
  EXPECT_EQ(store.serve("/about").value().bytes, "<p>about</p>");
  EXPECT_EQ(store.serve("/assets/app-1234abcd.js").value().content_type, "text/javascript");
}

TEST_F(SmallStore, WithoutStartPageUnknownPathsAreNotFound) {
  table_.pop_back();  // drop "/index.html"
  AssetStore store(table_);
  auto asset = store.serve("/missing");
  ASSERT_FALSE(asset.ok());
  EXPECT_EQ(asset.error().message, "asset not found: missing");
  EXPECT_FALSE(store.find("/index.html").has_value());
}

TEST_F(SmallStore, CorruptStreamIsNotServed) {
  // Half a stream cannot be decoded to its end, and find must then report no file rather than the
  // part it got. The table row points into broken, which therefore has to outlive the lookup.
  std::string broken = streams_[0].substr(0, streams_[0].size() / 2);
  table_[0].compressed = reinterpret_cast<const unsigned char*>(broken.data());
  table_[0].compressed_size = broken.size();
  AssetStore store(table_);
  EXPECT_FALSE(store.find("/about.html").has_value());
}

}  // namespace
}  // namespace tessaron::assets
