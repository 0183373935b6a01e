/*
 * Checks which view events one sending cycle, and the repeating task around it, deliver to a
 * subscribed page, comparing the exact JSON text for most of them. A test sets flags on the fake
 * source and runs a cycle; the messages go through the application and the hub to a subscriber
 * that stores them in a list. Events must be registered and the registry mounted before anything
 * can be sent, which the fixture does first. Source, hub and application live for a whole test, so
 * an expectation often depends on the cycles run before it. The remaining tests check the
 * registered names, their order and the type descriptions of the payloads.
 */
#include "event/view_events.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "config_entity/type_description.hpp"
#include "config_entity/v27/app_config.hpp"
#include "event/app_events.hpp"

namespace tessaron::event {
namespace {

namespace json = boost::json;

// Tests set the public flags between cycles; the two counters show which calls a cycle made, even
// when no message came of them.
class FakeViewSource : public ViewSource {
 public:
  void update_app_state() override { ++updates; }
  std::string app_state_json() override { return app_state_payload("Light", "JaJP"); }
  bool is_fatal_error() override { return fatal; }
  bool is_app_initialized() override { return initialized; }
  bool is_config_ready() override { return ready; }
  // An empty `config` plays the part of a serialisation failure. The counter rises before that
  // check, so failed attempts count as copies too.
  prelude::Result<std::string> app_config_json() override {
    ++config_copies;
    if (config.empty()) return prelude::make_error("cannot serialise");
    return config;
  }
  bool is_config_save_failing() override { return save_failing; }
  int updates = 0;
  int config_copies = 0;
  bool fatal = false, initialized = false, ready = false, save_failing = false;
  // The 0.1 reveals whether the text is passed on untouched: Boost.JSON would write the parsed
  // number back as 1E-1.
  std::string config = R"({"vmc_port":39540,"x":0.1})";
};

class ViewEvents : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs on a half-filled
  // registry.
  void SetUp() override {
    ASSERT_TRUE(register_app_events(registry, types).ok());
    app.mount_events(registry);
    // The text is copied out of the message, so `sent` doesn't depend on how long the hub keeps
    // it.
    subscription = hub.subscribe([this](std::string_view, const bridge::EventMessage& message) { sent.push_back(*message); });
  }
  // Clearing first means that the result holds the messages of this one cycle, in the order they
  // arrived.
  std::vector<std::string> cycle(bool has_app_path_error) {
    sent.clear();
    emit_view_events_once(app, source, has_app_path_error);
    return sent;
  }

  // The application is built from the context, hub and lifecycle, so these three have to stay
  // declared before it.
  shell::GeneratedContext context = shell::generated_context();
  bridge::EventHub hub;
  shell::Lifecycle lifecycle{[](int) {}};
  shell::Application app{context, hub, lifecycle, nullptr, {}};
  shell::EventRegistry registry;
  config_entity::TypeRegistry types;
  FakeViewSource source;
  std::vector<std::string> sent;
  std::uint64_t subscription = 0;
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
  // The source is already initialized here, so this step shows that initialization alone does not
  // release the configuration.
  EXPECT_EQ(cycle(true), (std::vector<std::string>{state, path_error, fatal}));  // not ready: no configuration
  source.ready = true;
  // The path error is gone because it follows the argument of each cycle and is not remembered
  // from the one before.
  EXPECT_EQ(cycle(false), (std::vector<std::string>{state, fatal, config}));  // sent as written, numbers kept
  source.config.clear();
  EXPECT_EQ(cycle(false), (std::vector<std::string>{state, fatal}));  // a failed copy ends the cycle quietly
  // One update for each of the five cycles, the one with the failed copy included.
  EXPECT_EQ(source.updates, 5);
}

// The steps share one fixture, so their order matters: step 3 expects the `false` payload only
// because step 2 was failing, while steps 0 and 4 have the same flag and expect nothing extra.
TEST_F(ViewEvents, AFailingSaveIsToldOnEveryCycleThenItsEndOnce) {
  const std::string state = R"({"event":"app-state","payload":{"color_theme":"Light","lang":"JaJP"}})";
  const std::string failing = R"({"event":"config-save-error-event","payload":true})";
  const std::string saved = R"({"event":"config-save-error-event","payload":false})";
  const struct {
    bool save_failing;
    std::vector<std::string> sent;
  } steps[] = {
      {false, {state}},           // saves that work are not mentioned
      {true, {state, failing}},
      {true, {state, failing}},   // repeated for a page that loads meanwhile
      {false, {state, saved}},    // the pages take the notice down
      {false, {state}},
      {true, {state, failing}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    source.save_failing = steps[i].save_failing;
    EXPECT_EQ(cycle(false), steps[i].sent) << "step " << i;
  }
}

TEST_F(ViewEvents, TheConfigurationIsCopiedOnlyWhileAPageListens) {
  source.initialized = source.ready = true;
  cycle(false);
  EXPECT_EQ(source.config_copies, 1);
  hub.unsubscribe(subscription);
  cycle(false);
  cycle(false);
  EXPECT_EQ(source.config_copies, 1);
  // Three cycles ran, two of them without a page, and each one updated the state.
  EXPECT_EQ(source.updates, 3);  // theme and language stay current all the same
  hub.subscribe([this](std::string_view, const bridge::EventMessage& message) { sent.push_back(*message); });
  // The configuration is the last message of a cycle, so `back()` picks it out after the state.
  EXPECT_EQ(cycle(false).back(), R"({"event":"app-config","payload":{"vmc_port":39540,"x":0.1}})");
  EXPECT_EQ(source.config_copies, 2);
}

TEST_F(ViewEvents, AHiddenPageIsNotListenedForButStillGetsEveryEventSent) {
  source.initialized = source.ready = true;
  boost::asio::io_context io;
  bool woken = false;
  boost::asio::co_spawn(
      io,
      [&]() -> boost::asio::awaitable<void> {
        co_await hub.subscribers_changed().wait_until([&] { return !app.has_event_subscribers(); });
        woken = true;
      },
      boost::asio::detached);
  // Runs what is ready without blocking: the coroutine starts and stays in its wait, because the
  // visible page still counts as a listener.
  io.poll();
  EXPECT_FALSE(woken);
  hub.set_hidden(subscription, true);
  io.run();
  EXPECT_TRUE(woken);  // the repeating senders' loops see the change and stop

  cycle(false);
  EXPECT_EQ(source.config_copies, 0);
  // Drops what the cycle delivered, so that the comparison below sees only the event sent
  // directly.
  sent.clear();
  ASSERT_TRUE(app.send_event(kAppUpdate, kTruePayload).ok());
  EXPECT_EQ(sent, (std::vector<std::string>{R"({"event":"app-update-event","payload":true})"}));
  hub.set_hidden(subscription, false);
  EXPECT_TRUE(app.has_event_subscribers());
  cycle(false);
  EXPECT_EQ(source.config_copies, 1);
}

// The order is part of the check because the tests below pick entries by index: 0 for the
// connection, 1 for the path error, 3 for the configuration and 8 for the state.
TEST_F(ViewEvents, NineEventsAreRegisteredOnceInOrder) {
  const std::vector<std::string> expected{
      "device-state-server-connection-event", "app-path-error-event", "fatal-error-event",
      "app-config", "app-update-event", "config-downgrade-alert-event",
      "restart-request-event", "beta-event", "app-state", "config-save-error-event"};
  std::vector<std::string> names;
  for (const auto& entry : registry.entries()) names.push_back(entry.name);
  EXPECT_EQ(names, expected);
  auto again = register_app_events(registry, types);
  ASSERT_FALSE(again.ok());
  // The repeated registration is refused at the first name in the list.
  EXPECT_EQ(again.error().message, "event device-state-server-connection-event registered twice");
}

TEST_F(ViewEvents, EachEventCarriesItsPayloadTypeDescription) {
  const std::string_view payloads[] = {
      "DeviceStateServerConnectionEvent", "AppPathErrorEvent", "FatalErrorEvent",
      "AppConfig", "AppUpdateEvent", "ConfigDowngradeAlertEvent",
      "RestartRequestEvent", "BetaEvent", "AppState", "ConfigSaveErrorEvent"};
  ASSERT_EQ(registry.entries().size(), std::size(payloads));
  for (std::size_t i = 0; i < std::size(payloads); ++i) {
    const auto& payload = registry.entries()[i].payload;
    EXPECT_EQ(payload.kind, config_entity::TypeDescription::Kind::Reference);
    EXPECT_EQ(payload.name, payloads[i]);
    // The payload is only a reference, so the type it names must also be found in the type
    // registry.
    EXPECT_NE(types.find(payload.identity), nullptr) << payloads[i];
  }
  for (const auto& [identity, entry] : types.entries()) EXPECT_TRUE(entry) << identity.name << " left as a placeholder";

  // Describing the configuration type into a fresh registry must give the same reference, so the
  // event is tied to the v27 configuration.
  config_entity::TypeRegistry schema;
  EXPECT_EQ(registry.entries()[3].payload, config_entity::describe_type<config_entity::v27::AppConfig>(schema));
}

TEST_F(ViewEvents, PayloadTypesAreDescribedAsTheFrontEndReadsThem) {
  using config_entity::NamedType;
  using config_entity::PrimitiveKind;
  using config_entity::TypeDescription;
  // Throws instead of using ASSERT, which needs a function returning void; GoogleTest reports the
  // exception as a failure of the test.
  auto definition = [&](std::size_t event) -> const NamedType& {
    const NamedType* type = types.find(registry.entries()[event].payload.identity);
    if (type == nullptr) throw std::out_of_range("payload type not registered");
    return *type;
  };

  // A tuple with one unnamed field describes a payload that is the bare value, here `true`, with
  // no object around it.
  const NamedType& flag = definition(1);  // app-path-error-event
  EXPECT_EQ(flag.form, NamedType::Form::Tuple);
  EXPECT_EQ(flag.location, "src/event");
  ASSERT_EQ(flag.fields.size(), 1u);
  EXPECT_TRUE(flag.fields[0].name.empty());
  EXPECT_EQ(flag.fields[0].type, TypeDescription::primitive_of(PrimitiveKind::Bool));

  const NamedType& connection = definition(0);
  ASSERT_EQ(connection.form, NamedType::Form::Tuple);
  ASSERT_EQ(connection.fields.size(), 1u);
  // The tuple's single field is itself a reference, so the struct with port and key takes a second
  // lookup.
  const NamedType* info = types.find(connection.fields[0].type.identity);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->name, "DeviceStateServerConnectionInfo");
  EXPECT_EQ(info->location, "src/device");
  ASSERT_EQ(info->fields.size(), 2u);
  EXPECT_EQ(info->fields[0].name, "port");
  EXPECT_EQ(info->fields[0].type, TypeDescription::primitive_of(PrimitiveKind::U16));
  EXPECT_EQ(info->fields[1].name, "key");
  EXPECT_EQ(info->fields[1].type, TypeDescription::primitive_of(PrimitiveKind::String));

  const NamedType& state = definition(8);
  EXPECT_EQ(state.form, NamedType::Form::Struct);
  EXPECT_EQ(state.location, "src/app/context");
  ASSERT_EQ(state.fields.size(), 2u);
  EXPECT_EQ(state.fields[0].name, "color_theme");
  EXPECT_EQ(state.fields[1].name, "lang");
  // Each pair holds an index into the state's fields and the variant names expected there, in
  // order.
  const std::pair<std::size_t, std::vector<std::string_view>> enums[] = {{0, {"Light", "Dark"}}, {1, {"EnUS", "JaJP"}}};
  for (const auto& [field, variants] : enums) {
    const NamedType* type = types.find(state.fields[field].type.identity);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->form, NamedType::Form::Enum);
    std::vector<std::string_view> names;
    for (const auto& variant : type->variants) names.push_back(variant.name);
    EXPECT_EQ(names, variants) << type->name;
  }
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
      {kConfigSaveError, std::string(kFalsePayload)},
  };
  for (const auto& [name, payload] : cases) {
    sent.clear();
    ASSERT_TRUE(app.send_event(name, payload).ok()) << name;
    // One send gives one message, since the fixture has a single subscriber.
    ASSERT_EQ(sent.size(), 1u);
    // Compared as parsed JSON, so spacing and the order of keys do not matter.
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

// Does without the fixture, whose SetUp would already have mounted the registry.
TEST(Events, NothingIsSentBeforeTheRegistryIsMounted) {
  shell::GeneratedContext context = shell::generated_context();
  bridge::EventHub hub;
  shell::Lifecycle lifecycle{[](int) {}};
  shell::Application app{context, hub, lifecycle, nullptr, {}};
  EXPECT_FALSE(app.send_event(kAppState, app_state_payload("Dark", "EnUS")).ok());
}

TEST_F(ViewEvents, TheTaskSleepsWhileNoPageListensAndStartsAgainWithTheNextPage) {
  hub.unsubscribe(subscription);
  boost::asio::io_context io;
  boost::asio::co_spawn(io, emit_view_events(app, source, std::chrono::milliseconds(1), false), boost::asio::detached);
  // Without a page the task holds no timer: there is nothing to run, however long we let it.
  io.run_for(std::chrono::milliseconds(20));
  // Unlike a cycle called directly, which updates the state even without a page, the sleeping task
  // runs no cycle at all.
  EXPECT_EQ(source.updates, 0);

  subscription = hub.subscribe([this](std::string_view, const bridge::EventMessage& message) { sent.push_back(*message); });
  // A context that ran out of work stays stopped until restarted; `run_one` would then return at
  // once and the loop below would never end.
  io.restart();
  while (source.updates < 3) io.run_one();
  // With every flag of the source false a cycle sends only the state, so three updates mean three
  // messages.
  EXPECT_EQ(sent.size(), 3u);

  hub.unsubscribe(subscription);
  const int before = source.updates;
  io.restart();
  io.run_for(std::chrono::milliseconds(20));
  EXPECT_LE(source.updates, before + 1);  // the tick it was waiting for, at most
}

}  // namespace
}  // namespace tessaron::event
