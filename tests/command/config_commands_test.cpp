// The setters of the settings that belong to no device, against the process-wide store.
#include <gtest/gtest.h>

#include "app/config/config_store.hpp"
#include "command/config_commands.hpp"
#include "config_entity/v27/app_config_json.hpp"
#include "harness.hpp"

namespace tessaron::command {
namespace {

using config_entity::v27::AppConfig;
using testing::ok;

// The store under test outlives a test, so the state a test starts from has to be built in SetUp
// and not assumed.
struct ConfigCommandsTest : ::testing::Test {
  void SetUp() override {
    auto& store = app::config::app_config_store();
    // The defaults go in before the mark is taken: take_if_dirty then clears whatever the
    // replacement or an earlier test left, and a dirty store later in the test can only come from
    // a command.
    store.replace(config_entity::v27::default_app_config());
    store.take_if_dirty();
    store.open();  // as start-up does once the file is loaded: the commands wait for it
  }
  // The return type is plain auto, so what the callback yields is handed back as a value, even a
  // whole configuration, and can be compared after the store's read has ended.
  template <class F>
  auto read(F f) {
    return app::config::app_config_store().read(f);
  }
  testing::Harness harness{config_command_bindings()};
};

// The rows run against one store without a reset between them, so each predicate looks just at the
// field its own command sets.
TEST_F(ConfigCommandsTest, EachSetterStoresItsValueAndMarksTheStoreDirty) {
  struct Case {
    const char* command;
    const char* args;
    std::function<bool(const AppConfig&)> stored;
  };
  // The port is kept as an unsigned 32-bit number and not held to the range of real ports: -1
  // wraps to 2^32 - 1 = 4294967295 and is answered as a success. An empty address is stored as
  // well.
  const Case cases[] = {
      {"config_set_vmc_port", R"({"port":40000})", [](const AppConfig& c) { return c.vmc_port == 40000; }},
      {"config_set_vmc_port", R"({"port":-1})", [](const AppConfig& c) { return c.vmc_port == 4294967295u; }},
      {"config_set_motionbuilder_port", R"({"port":1})", [](const AppConfig& c) { return c.motionbuilder_port == 1; }},
      {"config_set_vmc_ip", R"({"ip":""})", [](const AppConfig& c) { return c.vmc_ip.empty(); }},
      {"config_set_motionbuilder_ip", R"({"ip":"10.0.0.9"})",
       [](const AppConfig& c) { return c.motionbuilder_ip == "10.0.0.9"; }},
      {"config_set_is_vmc_enabled", R"({"isEnabled":true})", [](const AppConfig& c) { return c.is_vmc_enabled; }},
      {"config_set_is_motionbuilder_enabled", R"({"isEnabled":true})",
       [](const AppConfig& c) { return c.is_motionbuilder_enabled; }},
      {"config_set_is_vrc_osc_enabled", R"({"isEnabled":true})",
       [](const AppConfig& c) { return c.is_vrc_osc_enabled; }},
      {"config_set_vrm_name", R"({"name":"Avatar"})", [](const AppConfig& c) { return c.vrm_state.name == "Avatar"; }},
      {"config_set_vrm_bone_positions", R"({"positions":[0.0,1.5]})",
       [](const AppConfig& c) { return c.vrm_state.bone_positions == std::vector<float>{0.0f, 1.5f}; }},
      {"config_set_color_theme", R"({"theme":"Light"})",
       [](const AppConfig& c) { return c.interface_prefs.color_theme == config_entity::v27::ColorThemePrefs::Light; }},
      {"config_set_lang", R"({"lang":"JaJP"})",
       [](const AppConfig& c) { return c.interface_prefs.lang == config_entity::v27::LangPrefs::JaJP; }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(harness.invoke(c.command, c.args), ok("null")) << c.command;
    EXPECT_TRUE(read(c.stored)) << c.command << " " << c.args;
    // take_if_dirty checks the mark and clears it in one step, so the next row passes only if its
    // own command marks the store again.
    EXPECT_TRUE(app::config::app_config_store().take_if_dirty()) << c.command;
  }
}

// The restart request follows the call and not the new value, and the setting is stored even if
// the event can't be sent.
TEST_F(ConfigCommandsTest, OscSwitchAsksForARestartEvenWhenTurnedOffOrWhenSendingFails) {
  EXPECT_EQ(harness.invoke("config_set_is_vrc_osc_enabled", R"({"isEnabled":false})"), ok("null"));
  // Set between the two calls, so the first event goes out normally and the second fails.
  harness.handle->fail_emit = true;
  EXPECT_EQ(harness.invoke("config_set_is_vrc_osc_enabled", R"({"isEnabled":true})"), ok("null"));
  EXPECT_TRUE(read([](const AppConfig& c) { return c.is_vrc_osc_enabled; }));
  // The payload is true for both calls, although the first one switched the setting off. The
  // harness's handle records the failed event too, which is why two are expected.
  const std::pair<std::string, json::value> restart{"restart-request-event", true};
  EXPECT_EQ(harness.handle->events, (std::vector{restart, restart}));
}

TEST_F(ConfigCommandsTest, ConfigGetAnswersTheStoredConfigurationInTheFileBodyForm) {
  // The payload is an array, which has no keys to look up. It does no harm here because the
  // command takes no parameters, and the entry line shows empty brackets.
  auto traced = harness.invoke_traced("config_get", "[1, 2]");
  std::string body;
  config_entity::v27::serialize_app_config(config_entity::v27::default_app_config(), body);
  EXPECT_EQ(traced.answer, ok(body));
  EXPECT_NE(traced.log.find("INFO  tessaron::command] config_get ()\n"), std::string::npos) << traced.log;
  // Reading must not mark the store, or each look at the configuration would lead to a needless
  // save.
  EXPECT_FALSE(app::config::app_config_store().is_dirty());

  EXPECT_EQ(harness.invoke("config_set_vmc_ip", R"({"ip":"192.168.0.7"})"), ok("null"));
  // The 1 is sent as an integer and comes back as 1.0, since the positions are held as floats and
  // written with a decimal part.
  EXPECT_EQ(harness.invoke("config_set_vrm_bone_positions", R"({"positions":[1, 0.5]})"), ok("null"));
  auto answer = harness.invoke("config_get");
  ASSERT_TRUE(answer && answer->ok);
  // The answer is read back with the parser for version 27, which shows that the setters' values
  // survive the whole round trip and not just the text comparison above.
  auto config = config_entity::v27::parse_app_config_v27(answer->json);
  ASSERT_TRUE(config.ok()) << config.error().message;
  EXPECT_EQ(config.value().vmc_ip, "192.168.0.7");
  EXPECT_EQ(config.value().vrm_state.bone_positions, (std::vector<float>{1.0f, 0.5f}));
  EXPECT_NE(answer->json.find(R"("bone_positions":[1.0,0.5])"), std::string::npos);
}

TEST_F(ConfigCommandsTest, NewsMarkedReadTwiceIsHeldOnceAndMarksTheStoreDirtyEachTime) {
  // Sent by hand instead of through invoke, because the slot is needed to count the answers.
  auto [taken, slot] = harness.send("mark_news_as_read", json::parse(R"({"id":"2024-07 \"release\""})"));
  ASSERT_TRUE(taken);
  EXPECT_EQ(slot->count(), 1u);  // answered on the main thread before the dispatcher's caller went on
  EXPECT_EQ(slot->wait(), ok("null"));
  // Clears the first call's mark. The second call adds nothing to the set, so the mark found after
  // it shows that a repeated id still counts as a change.
  EXPECT_TRUE(app::config::app_config_store().take_if_dirty());
  auto traced = harness.invoke_traced("mark_news_as_read", R"({"id":"2024-07 \"release\""})");
  EXPECT_EQ(traced.answer, ok("null"));
  EXPECT_NE(traced.log.find(R"(INFO  tessaron::command] mark_news_as_read (id: "2024-07 \"release\""))"),
            std::string::npos) << traced.log;
  EXPECT_TRUE(app::config::app_config_store().take_if_dirty());
  EXPECT_EQ(harness.invoke("mark_news_as_read", R"({"id":"b"})"), ok("null"));
  // Three calls leave two entries. The quotes in the first id are stored bare; the backslashes
  // belong to the JSON and to the log's debug form.
  EXPECT_EQ(read([](const AppConfig& c) { return c.news.read; }),
            (std::set<std::string>{"2024-07 \"release\"", "b"}));
}

// The rows cover a missing key, a text for a number, a variant in the wrong case, a number for a
// switch and a null for a text.
TEST_F(ConfigCommandsTest, UnreadableArgumentsLeaveTheStoreAlone) {
  const std::pair<const char*, const char*> calls[] = {
      {"config_set_vmc_port", "{}"},
      {"config_set_vmc_port", R"({"port":"40000"})"},
      {"config_set_lang", R"({"lang":"jaJP"})"},
      {"config_set_is_vmc_enabled", R"({"isEnabled":1})"},
      {"mark_news_as_read", R"({"id":null})"},
  };
  for (auto [command, args] : calls) {
    auto answer = harness.invoke(command, args);
    // An answer must exist before it is looked into: the command is known and taken, and just its
    // arguments are refused.
    ASSERT_TRUE(answer) << command;
    EXPECT_FALSE(answer->ok) << command << " " << args;
  }
  // One check after the loop is enough, because the store began clean and holding the defaults, so
  // a trace of any of the calls would still show.
  EXPECT_FALSE(app::config::app_config_store().is_dirty());
  EXPECT_EQ(read([](const AppConfig& c) { return c; }), config_entity::v27::default_app_config());
}

}  // namespace
}  // namespace tessaron::command
