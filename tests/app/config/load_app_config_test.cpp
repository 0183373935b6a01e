/*
 * Loads config files of several versions and states into a store and checks what the store holds
 * afterwards. The fixture gives each test its own folder and store; a case writes its files, runs
 * the loader and then reads the store. The cases cover the choice between the main file and its
 * versioned copy, the migration of an older file, and the trimming of oversized content with its
 * warnings. Loading must leave the store clean, since the loaded state needs no save.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config_entity/history/fixture_file.hpp"
#include "config_entity/v27/app_config_json.hpp"
#include "config_entity/v27/setting_bounds.hpp"
#include "app/config/load_app_config.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace tessaron::app::config {
namespace {

namespace v27 = config_entity::v27;
using config_entity::testing::history_fixture;
using test_support::read_file;

// The serializer writes into the string passed to it, so the body starts out empty and holds only
// this config.
std::string body_of(const v27::AppConfig& config) {
  std::string body;
  v27::serialize_app_config(config, body);
  return body;
}

// The port serves as a marker: it differs from file to file, so a test can tell which one ended up
// in the store.
std::string body_with_port(std::uint32_t port) {
  v27::AppConfig config = v27::default_app_config();
  config.vmc_port = port;
  return body_of(config);
}

// The bounds come from the config code, but the expected warnings further down spell out 128 and
// 256, so changing a bound means changing those texts as well.
constexpr std::size_t kDongles = v27::kMaxDongleEntries;
constexpr std::size_t kHands = v27::kMaxHandEntries;

// Entries "D000", "D001", ... (the key order is the number's) with default values.
template <class Map>
void add_entries(Map& map, std::size_t count, std::string_view suffix = "") {
  // Indexing creates the entry with default values. Padding to three digits keeps text order and
  // number order the same up to D999; without it, D10 would sort before D2.
  for (std::size_t i = 0; i < count; ++i) map[fmt::format("D{:03}{}", i, suffix)];
}

// Checks the size and the last key inside the bound: for a count of 128 the map must have 128
// entries and hold D127.
template <class Map>
bool holds_first(const Map& map, std::size_t count, std::string_view suffix = "") {
  return map.size() == count && map.contains(fmt::format("D{:03}{}", count - 1, suffix));
}

class LoadAppConfig : public testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) { test_support::write_file(dir_ / name, text); }
  std::filesystem::path config() const { return dir_ / "config"; }

  // Starts from a known port and returns the port after loading. If the loader leaves the store
  // alone, the same number comes back.
  std::uint32_t port_after_load(std::uint32_t port_before) {
    v27::AppConfig start = v27::default_app_config();
    start.vmc_port = port_before;
    // Replacing the config does not mark the store dirty, so a dirty flag seen after this call can
    // only come from the loader.
    store_.replace(start);
    load_app_config(config(), store_);
    return store_.read([](const v27::AppConfig& c) { return c.vmc_port; });
  }

  test_support::TempDir temp_;
  // Refers to the path inside the member above, which therefore has to be declared, and so
  // constructed, first.
  const std::filesystem::path& dir_ = temp_.path();
  app::config::AppConfigStore store_{v27::default_app_config()};
};

TEST_F(LoadAppConfig, OutcomesByFileVersion) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::uint32_t port;  // after loading over a store holding port 1
  };
  // The store begins at port 1, so 1 means it was kept, 39540 means it was reset to the defaults,
  // and 40000 or 40001 names the file that was loaded. An unreadable version line keeps the store,
  // while a readable version with a broken body resets it.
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
    // The cases share one folder. Without this, the config27 written for one case would still be
    // there for the next, which expects a newer file with no copy.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(entry.path());
    for (const auto& [name, text] : c.files) write(name, text);
    EXPECT_EQ(port_after_load(1), c.port) << c.what;
    EXPECT_FALSE(store_.is_dirty()) << c.what;
    // Loading must not rewrite its input, not even a broken file or one from a newer version.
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
  // The copy is expected with the body's line breaks removed, so the same is done to the original:
  // the text after the first line break is taken and every remaining one erased.
  std::string joined = original.substr(original.find('\n') + 1);
  std::erase(joined, '\n');
  EXPECT_EQ(read_file(dir_ / "config23"), "23\n" + joined);
  EXPECT_EQ(read_file(config()), original);  // untouched until the first save
  // Migration changes the config in memory only and does not ask for a save by itself.
  EXPECT_FALSE(store_.is_dirty());
}

TEST_F(LoadAppConfig, RepeatedInputMethodsAreDroppedAndDeviceEntriesCappedWithAWarningEach) {
  // The warnings are read back from captured log lines, so a logger has to be in place before the
  // first load.
  test_support::install_logger_once();
  using Builtin = v27::BuiltinControllerInputMethod;
  using Quorix = v27::QuorixInputMethod;
  using Action = v27::fennick::ControllerAction;
  struct Case {
    const char* what;
    std::function<void(v27::AppConfig&)> make;
    std::function<bool(const v27::AppConfig&)> kept;
    std::vector<std::string> warnings;
  };
  // Three bindings on two gloves hold repeats. The first has 1002 entries and keeps 2, dropping
  // 1000; the second keeps 2 of 3 and the third 1 of 2. That makes 1000 + 1 + 1 = 1002 dropped,
  // reported in a single warning.
  auto repeated_bindings = [](v27::AppConfig& c) {
    auto& controller = c.fennick.glove_configs["D_LEFT"].controller;
    auto& a = controller.input_builtin.actions[Action::A].binding;
    a.assign(1000, Builtin::ButtonBody);
    a.push_back(Builtin::JoystickButton);
    a.push_back(Builtin::ButtonBody);
    // The repeat is not next to its first occurrence, so comparing neighbours alone would miss it;
    // the first occurrence is the one that keeps its place.
    controller.input_quorix.actions[Action::Sys].binding = {Quorix::Buttons, Quorix::ButtonBody, Quorix::Buttons};
    c.fennick.glove_configs["D_RIGHT"].controller.input_builtin.actions[Action::Grip].binding = {
        Builtin::ThreeFingers, Builtin::ThreeFingers};
  };
  const Case cases[] = {
      {"repeated input methods, one warning for all gloves", repeated_bindings,
       [](const v27::AppConfig& c) {
         const auto& left = c.fennick.glove_configs.at("D_LEFT").controller;
         const auto& right = c.fennick.glove_configs.at("D_RIGHT").controller;
         return left.input_builtin.actions.at(Action::A).binding ==
                    std::vector{Builtin::ButtonBody, Builtin::JoystickButton} &&
                left.input_quorix.actions.at(Action::Sys).binding == std::vector{Quorix::Buttons, Quorix::ButtonBody} &&
                right.input_builtin.actions.at(Action::Grip).binding == std::vector{Builtin::ThreeFingers} &&
                left.input_builtin.actions.at(Action::B) == v27::default_builtin_action_config(Action::B);
       },
       {"Dropped 1002 repeated input methods from the config's bindings"}},
      {"one entry past the bound in every device map",
       [](v27::AppConfig& c) {
         // One more than the bound is the smallest excess, so exactly the last key, D128 here, has
         // to go.
         add_entries(c.fennick.dongle_configs, kDongles + 1);
         add_entries(c.fennick.glove_configs, kHands + 1, "_LEFT");
         add_entries(c.fennick2.dongle_configs, kDongles + 1);
         add_entries(c.fennick2.glove_configs, kHands + 1, "_RIGHT");
         add_entries(c.verlane.dongle_configs, kDongles + 1);
         add_entries(c.verlane.sheet_configs, kHands + 1, "_LEFT");
       },
       [](const v27::AppConfig& c) {
         return holds_first(c.fennick.dongle_configs, kDongles) && holds_first(c.fennick.glove_configs, kHands, "_LEFT") &&
                holds_first(c.fennick2.dongle_configs, kDongles) &&
                holds_first(c.fennick2.glove_configs, kHands, "_RIGHT") &&
                holds_first(c.verlane.dongle_configs, kDongles) && holds_first(c.verlane.sheet_configs, kHands, "_LEFT");
       },
       {"The config holds 257 fennick2 glove entries; only the first 256 are kept",
        "The config holds 129 fennick2 dongle entries; only the first 128 are kept",
        "The config holds 257 fennick glove entries; only the first 256 are kept",
        "The config holds 129 fennick dongle entries; only the first 128 are kept",
        "The config holds 129 verlane dongle entries; only the first 128 are kept",
        "The config holds 257 verlane sheet entries; only the first 256 are kept"}},
      {"every device map at the bound, no repeats",
       [](v27::AppConfig& c) {
         // Maps that are exactly full must pass untouched and without a warning, which guards
         // against an off-by-one in the bound.
         add_entries(c.fennick.dongle_configs, kDongles);
         add_entries(c.fennick.glove_configs, kHands);
         add_entries(c.verlane.sheet_configs, kHands);
       },
       [](const v27::AppConfig& c) {
         return holds_first(c.fennick.dongle_configs, kDongles) && holds_first(c.fennick.glove_configs, kHands) &&
                holds_first(c.verlane.sheet_configs, kHands);
       },
       {}},
  };
  for (const Case& c : cases) {
    v27::AppConfig hostile = v27::default_app_config();
    c.make(hostile);
    // The oversized config goes through the file rather than straight into the store, so that the
    // loader is what trims it.
    write("config", "27\n" + body_of(hostile));
    // Created afresh for each case and before the load, so that the lines it holds belong to this
    // case.
    test_support::LogCapture capture;
    load_app_config(config(), store_);
    EXPECT_TRUE(store_.read(c.kept)) << c.what;
    std::vector<std::string> warnings;
    for (const std::string& line : capture.lines()) {
      const auto at = line.find("WARN  tessaron::app::config] ");
      // The searched text is 29 characters long, so this leaves the bare message without level and
      // target.
      if (at != std::string::npos) warnings.push_back(line.substr(at + 29));
    }
    // Both lists are sorted because the order of the warnings is not part of what is checked;
    // their number and wording are.
    std::sort(warnings.begin(), warnings.end());
    std::vector<std::string> expected = c.warnings;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(warnings, expected) << c.what;
  }
}

}  // namespace
}  // namespace tessaron::app::config
