#include "event/view_events.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "event/app_events.hpp"

namespace tessaron::event {
namespace {

namespace json = boost::json;

class FakeViewSource : public ViewSource {
 public:
  void update_app_state() override { ++updates; }
  std::string app_state_json() override { return app_state_payload("Light", "JaJP"); }
  bool is_fatal_error() override { return fatal; }
  bool is_app_initialized() override { return initialized; }
  bool is_config_ready() override { return ready; }
  prelude::Result<std::string> app_config_json() override {
    if (config.empty()) return prelude::make_error("cannot serialise");
    return config;
  }
  int updates = 0;
  bool fatal = false, initialized = false, ready = false;
  std::string config = R"({"vmc_port":39540,"x":0.1})";
};

class ViewEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(register_app_events(registry).ok());
    app.mount_events(registry);
    hub.subscribe([this](const std::string& message) { sent.push_back(message); });
  }
  std::vector<std::string> cycle(bool has_app_path_error) {
    sent.clear();
    emit_view_events_once(app, source, has_app_path_error);
    return sent;
  }

  shell::GeneratedContext context = shell::generated_context();
  bridge::EventHub hub;
  shell::Lifecycle lifecycle{[](int) {}};
  shell::Application app{context, hub, lifecycle, nullptr, {}};
  shell::EventRegistry registry;
  FakeViewSource source;
  std::vector<std::string> sent;
};

TEST_F(ViewEvents, EachCycleSendsWhatItsConditionsAllowInOrder) {
  const std::string state = R"({"event":"app-state","payload":{"color_theme":"Light","lang":"JaJP"}})";
  const std::string path_error = R"({"event":"app-path-error-event","payload":true})";
  const std::string fatal = R"({"event":"fatal-error-event","payload":true})";
  const std::string config = R"({"event":"app-config","payload":{"vmc_port":39540,"x":0.1}})";

  EXPECT_EQ(cycle(false), (std::vector<std::string>{state}));
  EXPECT_EQ(cycle(true), (std::vector<std::string>{state, path_error}));
  source.fatal = true;
  source.initialized = true;
  EXPECT_EQ(cycle(true), (std::vector<std::string>{state, path_error, fatal}));  // not ready: no configuration
  source.ready = true;
  EXPECT_EQ(cycle(false), (std::vector<std::string>{state, fatal, config}));  // sent as written, numbers kept
  source.config.clear();
  EXPECT_EQ(cycle(false), (std::vector<std::string>{state, fatal}));  // a failed copy ends the cycle quietly
  EXPECT_EQ(source.updates, 5);
}

TEST_F(ViewEvents, NineEventsAreRegisteredOnceInOrder) {
  const std::vector<std::string> expected{
      "device-state-server-connection-event", "app-path-error-event", "fatal-error-event",
      "app-config", "app-update-event", "config-downgrade-alert-event",
      "restart-request-event", "beta-event", "app-state"};
  EXPECT_EQ(registry.names(), expected);
  auto again = register_app_events(registry);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message, "event device-state-server-connection-event registered twice");
}

TEST_F(ViewEvents, EveryEventTravelsWithItsPayload) {
  const std::pair<std::string_view, std::string> cases[] = {
      {kDeviceStateServerConnection, device_state_server_connection_payload(50123, "abc")},
      {kAppPathError, std::string(kTruePayload)},
      {kFatalError, std::string(kTruePayload)},
      {kAppConfig, R"({"vmc_port":39540})"},
      {kAppUpdate, std::string(kTruePayload)},
      {kConfigDowngradeAlert, std::string(kTruePayload)},
      {kRestartRequest, std::string(kTruePayload)},
      {kBeta, std::string(kTruePayload)},
      {kAppState, app_state_payload("Dark", "EnUS")},
  };
  for (const auto& [name, payload] : cases) {
    sent.clear();
    ASSERT_TRUE(app.send_event(name, payload).ok()) << name;
    ASSERT_EQ(sent.size(), 1u);
    json::value message = json::parse(sent[0]);
    EXPECT_EQ(message.at("event"), json::value(name));
    EXPECT_EQ(message.at("payload"), json::parse(payload)) << name;
  }
  EXPECT_EQ(json::parse(device_state_server_connection_payload(50123, "abc")),
            json::parse(R"({"port":50123,"key":"abc"})"));
  auto unknown = app.send_event("no-such-event", "true");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().message, "event no-such-event is not registered");
}

TEST(Events, NothingIsSentBeforeTheRegistryIsMounted) {
  shell::GeneratedContext context = shell::generated_context();
  bridge::EventHub hub;
  shell::Lifecycle lifecycle{[](int) {}};
  shell::Application app{context, hub, lifecycle, nullptr, {}};
  EXPECT_FALSE(app.send_event(kAppState, app_state_payload("Dark", "EnUS")).ok());
}

}  // namespace
}  // namespace tessaron::event
