/*
 * Writes a bridge file into a temporary directory, then checks its permission bits and the JSON
 * fields parsed back from it.
 */
#include "bridge/bridge_file.hpp"

#include <sys/stat.h>

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace tessaron::bridge {
namespace {

TEST(BridgeFile, HoldsAddressAndKeyReadableOnlyByTheUser) {
  test_support::TempDir dir;
  ASSERT_TRUE(write_bridge_file(dir.path(), 43210, "abc123").ok());
  const auto file = dir / "bridge.json";
  struct stat info{};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file-type bits and keeps the permission and set-id bits, so a regular
  // file's 0100600 compares as 0600.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  auto fields = boost::json::parse(test_support::read_file(file)).as_object();
  EXPECT_EQ(fields.at("url").as_string(), "http://127.0.0.1:43210/");
  EXPECT_EQ(fields.at("port").to_number<int>(), 43210);
  EXPECT_EQ(fields.at("key").as_string(), "abc123");
}

}  // namespace
}  // namespace tessaron::bridge
