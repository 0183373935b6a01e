// Binding-set resolution, lookup and the two-pass evaluation of one hand.
#include "device/shared/components/controller/input/binding_evaluation.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::shared::components::controller::input {
namespace {

using config_entity::v27::ExternalService;
using config_entity::v27::InputBinding;
using config_entity::v27::SharedConfig;
using M = Quorix2InputMethod;
using A = ControllerAction;
using V = InputValue;
using std::chrono::milliseconds;

// A fixed time keeps the results independent of the clock. It lies an hour past the epoch, so the
// tests can subtract from it without going below zero.
const MonotonicTime kNow = MonotonicTime{} + std::chrono::hours(1);

// The main set has an id of its own kind. It is different from a set that a user has named "Main",
// which named("Main") gives.
ControllerBindingSetId main_id() { return {ControllerBindingSetId::Main{}}; }
ControllerBindingSetId named(std::string name) { return {ControllerBindingSetId::Name{std::move(name)}}; }
ControllerBindingSetPreference auto_preference() { return {ControllerBindingSetPreference::Auto{}}; }
ControllerBindingSetPreference exact(ControllerBindingSetId id) {
  return {ControllerBindingSetPreference::Exact{std::move(id)}};
}

using BindingRows = std::vector<std::tuple<M, bool, A>>;

// The map is keyed by input method, so a method listed twice would keep its last row. Several
// methods may still share one action.
config_entity::v27::BindingMap<M, A> bindings(const BindingRows& rows) {
  config_entity::v27::BindingMap<M, A> map;
  for (const auto& [method, enabled, action] : rows) map[method] = InputBinding<A>{enabled, action};
  return map;
}

// Left hand: both triggers drive Trigger, the thumb and the system button drive
// Sys, the top button is bound to A but switched off. Right hand: the top button drives B.
SharedConfig shared_config() {
  SharedConfig shared;
  // Without external services the automatic preference resolves to the main set, so the evaluation
  // cases do not depend on the external state.
  shared.external_services.clear();
  ControllerBindingSet main{main_id(),
                            bindings({{M::IndexFinger, true, A::Trigger},
                                      {M::Trigger, true, A::Trigger},
                                      {M::ThreeFingers, true, A::Grip},
                                      {M::ThumbFinger, true, A::Sys},
                                      {M::ButtonSystem, true, A::Sys},
                                      {M::ButtonTop, false, A::A},
                                      {M::ButtonBody, true, A::B},
                                      {M::JoystickX, true, A::JoystickX}}),
                            bindings({{M::ButtonTop, true, A::B}, {M::IndexFinger, true, A::Trigger}})};
  // The second set is named "Main" and has no bindings. Lookups that confuse the name with the
  // main id would return this one.
  shared.binding_sets = {main, ControllerBindingSet{named("Main"), {}, {}}};
  return shared;
}

TEST(BindingEvaluation, TwoPassesTable) {
  // One evaluation of one hand: the inputs, the categories left out, and the complete set of
  // actions that should result.
  struct Case {
    const char* name;
    bool is_left;
    std::vector<std::pair<M, InputValue>> inputs;
    InputCategorySet excluded;
    std::vector<std::pair<A, InputValue>> expected;
  };
  // Sys held by a button has to be known before the fingers are handled, whatever the input order,
  // because it suppresses them. In the third case the system button is true, so the index finger's
  // 1.0 and the grip force are dropped and Sys alone remains. The thumb cannot cause this: held
  // alone, it yields no action at all, not even a false Sys. Where two inputs share an action, the
  // larger value wins and keeps its type: 0.7 against 0.4 stays analog, while 1.0 against 0.7
  // becomes a button.
  const std::vector<Case> cases = {
      {"finger and module trigger merge, larger value kept",
       true,
       {{M::IndexFinger, {V::Analog{0.7f}}}, {M::Trigger, {V::Button{false, 0.4f}}}},
       {},
       {{A::Trigger, {V::Analog{0.7f}}}}},
      {"a pressed module trigger wins with its own variant",
       true,
       {{M::IndexFinger, {V::Analog{0.7f}}}, {M::Trigger, {V::Button{true, 1.0f}}}},
       {},
       {{A::Trigger, {V::Button{true, 1.0f}}}}},
      {"Sys held by a button silences finger inputs",
       true,
       {{M::ButtonSystem, {V::Bool{true}}}, {M::IndexFinger, {V::Analog{1.0f}}}, {M::ThreeFingers, {V::ValueForce{1, 1}}}},
       {},
       {{A::Sys, {V::Bool{true}}}}},
      {"a finger bound to Sys never makes it active", true, {{M::ThumbFinger, {V::Bool{true}}}}, {}, {}},
      {"a released Sys button leaves fingers alone",
       true,
       {{M::ButtonSystem, {V::Bool{false}}}, {M::ThumbFinger, {V::Bool{false}}}, {M::ThreeFingers, {V::ValueForce{0.5f, 0.2f}}}},
       {},
       {{A::Sys, {V::Bool{false}}}, {A::Grip, {V::ValueForce{0.5f, 0.2f}}}}},
      {"disabled and unbound inputs are skipped",
       true,
       {{M::ButtonTop, {V::Bool{true}}}, {M::ButtonTrackpadTop, {V::Bool{true}}}},
       {},
       {}},
      {"excluded categories are skipped",
       true,
       {{M::ButtonBody, {V::Bool{true}}}, {M::JoystickX, {V::Analog{0.5f}}}, {M::IndexFinger, {V::Analog{0.2f}}}},
       {InputCategory::BodyButton, InputCategory::ModuleInputs},
       {{A::Trigger, {V::Analog{0.2f}}}}},
      {"excluding the fingers keeps the body button",
       true,
       {{M::ButtonBody, {V::Bool{true}}}, {M::IndexFinger, {V::Analog{0.2f}}}},
       {InputCategory::FingerInputs},
       {{A::B, {V::Bool{true}}}}},
      {"the right hand uses its own bindings",
       false,
       {{M::ButtonTop, {V::Bool{true}}}, {M::ButtonBody, {V::Bool{true}}}},
       {},
       {{A::B, {V::Bool{true}}}}},
  };
  const SharedConfig shared = shared_config();
  prelude::RwLocked<ExternalState> external;
  for (const Case& c : cases) {
    InputMap inputs;
    for (const auto& [method, value] : c.inputs) inputs.set(method, value);
    // The expected actions form a complete state, so an unexpected extra action fails the
    // comparison just as a missing one does.
    ActionState expected;
    for (const auto& [action, value] : c.expected) expected.set(action, value);
    // The warning memory is new for each case, so no case can affect the next.
    MissingBindingSetWarning warning;
    const auto result =
        evaluate_controller_bindings(auto_preference(), shared, c.is_left, inputs, c.excluded, warning, external, kNow);
    // This stops at the first failed evaluation, because value() is read right after it.
    ASSERT_TRUE(result.ok()) << c.name;
    EXPECT_EQ(result.value().id, main_id()) << c.name;
    EXPECT_EQ(result.value().actions, expected) << c.name;
  }
}

TEST(BindingSets, LookupByIdAndByName) {
  const SharedConfig shared = shared_config();
  ASSERT_NE(find_binding_set(main_id(), shared.binding_sets), nullptr);
  // Comparing addresses shows that the lookup returns the element inside the vector and not the
  // main set in front of it.
  EXPECT_EQ(find_binding_set(named("Main"), shared.binding_sets), &shared.binding_sets[1]);
  EXPECT_TRUE(binding_set_exists("Main", shared.binding_sets));  // the set named "Main"
  SharedConfig only_main = shared;
  // Removing the last set leaves the main one. The name "Main" must no longer be found, although
  // the main id still would be.
  only_main.binding_sets.pop_back();
  EXPECT_FALSE(binding_set_exists("Main", only_main.binding_sets));
  EXPECT_EQ(find_binding_set_mut(named("Main"), only_main.binding_sets), nullptr);
}

class ResolveBindingSet : public ::testing::Test {
 protected:
  // The external state is passed with its lock, not as a snapshot, because resolving may also add
  // a process to the watch list.
  ControllerBindingSetId resolve(const ControllerBindingSetPreference& preference, const ExternalServices& services) {
    return resolve_active_binding_set_id(preference, services, external_, kNow);
  }
  prelude::RwLocked<ExternalState> external_;
};

// Pairs a service with the set to use while it is active. The set may be empty, and then the
// service has no say.
ExternalServiceConfig service(ExternalService s, std::optional<ControllerBindingSetId> set) {
  return {std::move(s), std::move(set)};
}

TEST_F(ResolveBindingSet, ExactAndAutoWithoutActiveServices) {
  external_.write()->is_vr_driver_connected = true;
  // An exact preference returns its own id and does not look at the set offered by the listed
  // service.
  EXPECT_EQ(resolve(exact(named("Work")), {service({ExternalService::SteamVR{}}, named("Game"))}), named("Work"));
  // With no services, or with none that names a set, the automatic preference falls back to the
  // main set.
  EXPECT_EQ(resolve(auto_preference(), {}), main_id());
  EXPECT_EQ(resolve(auto_preference(), {service({ExternalService::SteamVR{}}, std::nullopt),
                                        service({ExternalService::Process{"tool"}}, std::nullopt)}),
            main_id());
  EXPECT_TRUE(external_.read()->watched_processes.empty());  // a service without a set is not examined
}

TEST_F(ResolveBindingSet, FirstActiveServiceInListOrderWins) {
  // The list order is the priority. VRChat comes first, so "a" wins over "b" when both are active.
  const ExternalServices services{service({ExternalService::VRChat{}}, named("a")),
                                  service({ExternalService::SteamVR{}}, named("b"))};
  struct Case {
    const char* name;
    bool vrchat_running;
    bool driver_connected;
    bool steamvr_running;
    ControllerBindingSetId expected;
  };
  // In the second row VRChat is off and SteamVR is next, giving "b". In the third SteamVR runs but
  // its driver is not connected, so it does not count and the main set is used.
  const Case cases[] = {
      {"both active", true, true, true, named("a")},
      {"only the driver link", false, true, true, named("b")},
      {"SteamVR running without the driver link", false, false, true, main_id()},
  };
  for (const Case& c : cases) {
    {
      // The write guard must be released before resolve takes the same lock, hence the inner
      // block.
      auto state = external_.write();
      state->is_vrchat_running = c.vrchat_running;
      state->is_vr_driver_connected = c.driver_connected;
      state->is_steamvr_running = c.steamvr_running;
    }
    EXPECT_EQ(resolve(auto_preference(), services), c.expected) << c.name;
  }
}

TEST_F(ResolveBindingSet, AvatarOscCountsForOneSecond) {
  const ExternalServices services{service({ExternalService::VRChatOscAvatar{}}, named("avatar"))};
  // The limit is exclusive: a message 999 ms old still counts as active, and one exactly 1000 ms
  // old does not. Assigning the list replaces the earlier time, so the second check sees the old
  // message alone.
  external_.write()->osc_receive_times = {kNow - milliseconds(999)};
  EXPECT_EQ(resolve(auto_preference(), services), named("avatar"));
  external_.write()->osc_receive_times = {kNow - milliseconds(1000)};
  EXPECT_EQ(resolve(auto_preference(), services), main_id());
}

TEST_F(ResolveBindingSet, UnseenProcessIsWatchedFromItsFirstLookup) {
  const ExternalServices services{service({ExternalService::Process{"Game.x86_64"}}, named("game"))};
  // The first lookup cannot know whether the process runs. It adds the name to the watched
  // processes as false and answers with the main set for now.
  EXPECT_EQ(resolve(auto_preference(), services), main_id());
  EXPECT_EQ(external_.read()->watched_processes, (std::map<std::string, bool>{{"Game.x86_64", false}}));
  // The test plays the part of whatever scans the processes. Resolving reads this flag and does
  // not check the process itself.
  external_.write()->watched_processes["Game.x86_64"] = true;
  EXPECT_EQ(resolve(auto_preference(), services), named("game"));
  EXPECT_EQ(resolve(auto_preference(), {service({ExternalService::Process{"game.x86_64"}}, named("game"))}),
            main_id());  // names match byte for byte
}

class MissingBindingSet : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }

  // The same warning object goes into every call, as it would for a stream of packets. It is what
  // remembers the id that was already reported.
  prelude::Result<BindingEvaluation> evaluate(const ControllerBindingSetId& id) {
    return evaluate_controller_bindings(exact(id), shared_, true, InputMap{}, {}, warning_, external_, kNow);
  }
  // Counts the log lines for a single id. The id is given in its debug form, such as Name("Gone"),
  // so warnings about other ids are not counted.
  std::size_t warnings_about(std::string_view debug_id) {
    return test_support::count_text(capture_.text(), fmt::format("Failed to get a binding set: ({})", debug_id));
  }

  test_support::LogCapture capture_;
  SharedConfig shared_ = shared_config();
  MissingBindingSetWarning warning_;
  prelude::RwLocked<ExternalState> external_;
};

TEST_F(MissingBindingSet, FailsAndWarnsOncePerIdUntilItChanges) {
  // Three packets with the same missing id all fail, but they add just one line to the log.
  // Without that memory, a bad setting would log on every packet.
  for (int packet = 0; packet < 3; ++packet) {
    const auto result = evaluate(named("Gone"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "Failed to get binding set");
  }
  EXPECT_EQ(warnings_about(R"(Name("Gone"))"), 1u);
  // A different missing id is reported at once, although the previous warning is still remembered.
  ASSERT_FALSE(evaluate(named("Other")).ok());
  EXPECT_EQ(warnings_about(R"(Name("Other"))"), 1u);
  // A successful evaluation lies between the failures, so "Gone" is news again. The capture keeps
  // earlier lines, which makes the total two: one from the first three packets and one from now.
  ASSERT_TRUE(evaluate(main_id()).ok());
  ASSERT_FALSE(evaluate(named("Gone")).ok());
  EXPECT_EQ(warnings_about(R"(Name("Gone"))"), 2u);
  EXPECT_NE(capture_.text().find("tessaron::device::shared::components::controller::input"), std::string::npos);
}

TEST_F(MissingBindingSet, CommandLookupsWarnEveryTime) {
  // A direct lookup takes no warning object and has nothing to remember, so two calls give two
  // lines.
  EXPECT_EQ(find_binding_set(named("Gone"), shared_.binding_sets), nullptr);
  EXPECT_EQ(find_binding_set(named("Gone"), shared_.binding_sets), nullptr);
  EXPECT_EQ(warnings_about(R"(Name("Gone"))"), 2u);
}

}  // namespace
}  // namespace tessaron::device::shared::components::controller::input
