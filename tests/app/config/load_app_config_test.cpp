#include <gtest/gtest.h>

#include <map>
#include <string>

#include "config_entity/history/fixture_file.hpp"
#include "config_entity/v27/app_config_json.hpp"
#include "app/config/load_app_config.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace tessaron::app::config {
namespace {

namespace v27 = config_entity::v27;
using config_entity::testing::history_fixture;
using test_support::read_file;

std::string body_with_port(std::uint32_t port) {
  v27::AppConfig config = v27::default_app_config();
  config.vmc_port = port;
  std::string body;
  v27::serialize_app_config(config, body);
  return body;
}

class LoadAppConfig : public testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) { test_support::write_file(dir_ / name, text); }
  std::filesystem::path config() const { return dir_ / "config"; }

  std::uint32_t port_after_load(std::uint32_t port_before) {
    v27::AppConfig start = v27::default_app_config();
    start.vmc_port = port_before;
    store_.replace(start);
    load_app_config(config(), store_);
    return store_.read([](const v27::AppConfig& c) { return c.vmc_port; });
  }

  test_support::TempDir temp_;
  const std::filesystem::path& dir_ = temp_.path();
  app::config::AppConfigStore store_{v27::default_app_config()};
};

TEST_F(LoadAppConfig, OutcomesByFileVersion) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::uint32_t port;  // after loading over a store holding port 1
  };
  const Case cases[] = {
      {"no file keeps the store", {}, 1},
      {"unreadable first line keeps the store", {{"config", "x\n{}"}}, 1},
      {"current version is loaded", {{"config", "27\n" + body_with_port(40000)}}, 40000},
      {"broken current body gives the defaults", {{"config", "27\n{\"vmc_port\":"}}, 39540},
      {"newer file loads its current-version copy",
       {{"config", "28\n{\"new\":1}"}, {"config27", "27\n" + body_with_port(40001)}}, 40001},
      {"newer file without a copy keeps the store", {{"config", "28\n{}"}}, 1},
  };
  for (const auto& c : cases) {
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(entry.path());
    for (const auto& [name, text] : c.files) write(name, text);
    EXPECT_EQ(port_after_load(1), c.port) << c.what;
    EXPECT_FALSE(store_.is_dirty()) << c.what;
    for (const auto& [name, text] : c.files) EXPECT_EQ(read_file(dir_ / name), text) << c.what << ": " << name;
  }
}

TEST_F(LoadAppConfig, OlderFileIsCopiedThenMigrated) {
  const std::string original = read_file(history_fixture("v23.config"));
  write("config", original);
  load_app_config(config(), store_);

  auto expected = v27::parse_app_config_v27(read_file(history_fixture("v23.expected.json")));
  ASSERT_TRUE(expected.ok()) << expected.error().message;
  EXPECT_TRUE(store_.read([&](const v27::AppConfig& c) { return c == expected.value(); }));
  std::string joined = original.substr(original.find('\n') + 1);
  std::erase(joined, '\n');
  EXPECT_EQ(read_file(dir_ / "config23"), "23\n" + joined);
  EXPECT_EQ(read_file(config()), original);  // untouched until the first save
  EXPECT_FALSE(store_.is_dirty());
}

}  // namespace
}  // namespace tessaron::app::config
