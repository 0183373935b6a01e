/*
 * Checks how hand and dongle settings move between the AppConfigStore and a FennickContext. Dongle
 * entries are keyed by the device id and hand entries by that id plus "_LEFT" or "_RIGHT". Loading
 * falls back to defaults without writing, and storing or persisting marks the store dirty. The
 * last test covers the queued event that asks for a persist.
 */
#include "device/fennick/config/config.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"

namespace tessaron::device::fennick::config {
namespace {

using config_entity::v27::DeviceColor;

class FennickConfigStore : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }

  // GoogleTest builds a new fixture for each test, so every test starts with a clean, default
  // store and no entries left by another.
  AppConfigStore store{app::config::AppConfig{}};
};

TEST_F(FennickConfigStore, AMissingHandOrDongleGivesTheDefaultAndAWarningWithoutAnEntry) {
  test_support::LogCapture log;
  // Falling back must not insert the default: the checks below find the store still clean and both
  // maps empty.
  EXPECT_EQ(load_fennick_glove_config("D_LEFT", store), SingleGloveConfig{});
  EXPECT_EQ(load_fennick_dongle_config("D", store), config_entity::v27::default_fennick_dongle_config());
  const std::string text = log.text();
  EXPECT_NE(text.find("Fennick config is not found | D_LEFT"), std::string::npos) << text;
  EXPECT_NE(text.find("Fennick dongle config is not found | D"), std::string::npos) << text;
  EXPECT_NE(text.find("tessaron::device::fennick::config"), std::string::npos) << text;
  EXPECT_FALSE(store.is_dirty());
  store.read([](const app::config::AppConfig& c) {
    EXPECT_TRUE(c.fennick.glove_configs.empty());
    EXPECT_TRUE(c.fennick.dongle_configs.empty());
  });
}

TEST_F(FennickConfigStore, TheDefaultHandEntryIsTheFamilysDefault) {
  const SingleGloveConfig config = load_fennick_glove_config("D_RIGHT", store);
  // Value-initialised arrays are all zeros, so an uncalibrated hand has 0 in all ten places of
  // both poses.
  EXPECT_EQ(config.hand_pose_calibration_result.pose_straight, (std::array<float, 10>{}));
  EXPECT_EQ(config.hand_pose_calibration_result.pose_bend, (std::array<float, 10>{}));
  EXPECT_EQ(config.controller, config_entity::v27::default_fennick_controller_config());
  EXPECT_TRUE(config.haptics.is_enabled);
  EXPECT_EQ(config.vrc.thumb2_threshold, 0.5f);
  EXPECT_EQ(config.vrc.little2_threshold, 0.5f);
}

TEST_F(FennickConfigStore, AStoredEntryIsCopiedNotShared) {
  SingleGloveConfig stored;
  stored.haptics.is_enabled = false;
  store_fennick_glove_config(stored, "D_LEFT", store);
  EXPECT_TRUE(store.is_dirty());
  SingleGloveConfig copy = load_fennick_glove_config("D_LEFT", store);
  EXPECT_EQ(copy, stored);
  // Altering the loaded value and loading again would expose a shared entry; the second load must
  // still equal what was stored.
  copy.controller.input_builtin.actions.clear();
  EXPECT_EQ(load_fennick_glove_config("D_LEFT", store), stored);
}

TEST_F(FennickConfigStore, PersistWritesTheDongleAndBothHandsOnceEachUnderTheirIds) {
  prelude::MutexLocked<FennickContext> context{new_fennick_context("D")};
  {
    // The guard is released at the end of this block, before the context is handed to
    // persist_fennick_context without a lock held here.
    auto locked = context.lock();
    locked->state.config.dongle = {"Desk", DeviceColor::Green};
    // The two hands are changed in different fields, so entries stored under each other's id would
    // fail the comparisons below.
    locked->state.config.left.hand_pose_calibration_result.pose_straight[3] = 120.0f;
    locked->state.config.right.haptics.is_enabled = false;
  }
  persist_fennick_context("D", context, store);
  EXPECT_TRUE(store.take_if_dirty().has_value());
  // Persisting unchanged settings after the take must leave the store dirty again. It must also
  // replace entries rather than add them, hence one dongle and two gloves after two persists.
  persist_fennick_context("D", context, store);
  EXPECT_TRUE(store.is_dirty());
  store.read([&](const app::config::AppConfig& c) {
    ASSERT_EQ(c.fennick.dongle_configs.size(), 1u);
    EXPECT_EQ(c.fennick.dongle_configs.at("D"), (DongleConfig{"Desk", DeviceColor::Green}));
    ASSERT_EQ(c.fennick.glove_configs.size(), 2u);
    auto locked = context.lock();
    EXPECT_EQ(c.fennick.glove_configs.at("D_LEFT"), locked->state.config.left);
    EXPECT_EQ(c.fennick.glove_configs.at("D_RIGHT"), locked->state.config.right);
  });
}

class NamedModel : public FennickFingerModel {
 public:
  explicit NamedModel(std::string name) : name(std::move(name)) {}
  std::optional<shared::components::pose::FingerFlexValues> estimate(
      const finger_sensor::FingerSensorFrame&, const config_entity::v27::fennick::CalibrationResult&) override {
    return std::nullopt;
  }
  std::string name;
};

std::string model_name(const FennickHandEstimator& runtime) {
  // The static_cast holds only because the factory in this file makes nothing but NamedModel;
  // another model type here would be undefined behaviour. A hand without a model gives an empty
  // name.
  return runtime.model ? static_cast<const NamedModel&>(*runtime.model).name : "";
}

TEST_F(FennickConfigStore, ASetUpContextTakesTheStoredEntriesAndOneModelPerHand) {
  SingleGloveConfig left;
  left.hand_pose_calibration_result.pose_bend[0] = 900.0f;
  store_fennick_glove_config(left, "D_LEFT", store);
  // The dongle entry is written straight into the AppConfig under the bare device id, with no hand
  // suffix.
  store.change([](app::config::AppConfig& c) { c.fennick.dongle_configs["D"] = {"Lab", DeviceColor::Red}; });
  test_support::LogCapture log;
  // Putting both arguments into the name shows that id and side agree: "D_LEFT left" is right,
  // while "D_LEFT right" would reveal a mix-up.
  auto models = [](const std::string& hand_id, bool is_left) {
    return std::make_unique<NamedModel>(hand_id + (is_left ? " left" : " right"));
  };
  const FennickContext context = load_fennick_context("D", models, store);
  EXPECT_EQ(context.state.config.left, left);
  EXPECT_EQ(context.state.config.right, SingleGloveConfig{});
  EXPECT_EQ(context.state.config.dongle, (DongleConfig{"Lab", DeviceColor::Red}));
  EXPECT_EQ(context.state.left.device.id, "D_LEFT");
  EXPECT_EQ(model_name(context.left_runtime), "D_LEFT left");
  EXPECT_EQ(model_name(context.right_runtime), "D_RIGHT right");
  const std::string text = log.text();
  EXPECT_NE(text.find("Fennick config is not found | D_RIGHT"), std::string::npos) << text;
  // Only the right hand lacks an entry, so only its warning may appear; a warning for the left
  // hand or the dongle would mean a stored entry was missed.
  EXPECT_EQ(text.find("Fennick config is not found | D_LEFT"), std::string::npos) << text;
  EXPECT_EQ(text.find("dongle config is not found"), std::string::npos) << text;
}

TEST_F(FennickConfigStore, PersistRequestIsTagNineteenWithNothingElse) {
  FennickEventQueue events;
  push_fennick_persist_config(events);
  auto queued = events.lock();
  ASSERT_EQ(queued->size(), 1u);
  // The number is written out so that renumbering the event fails here; is_left and packet must
  // keep their empty values because this event concerns no single hand.
  EXPECT_EQ(queued->front().tag, 19);
  EXPECT_FALSE(queued->front().is_left);
  EXPECT_FALSE(queued->front().packet.has_value());
}

}  // namespace
}  // namespace tessaron::device::fennick::config
