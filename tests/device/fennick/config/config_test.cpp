#include "device/fennick/config/config.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"

namespace tessaron::device::fennick::config {
namespace {

using config_entity::v27::DeviceColor;

class FennickConfigStore : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }

  AppConfigStore store{app::config::AppConfig{}};
};

TEST_F(FennickConfigStore, AMissingHandOrDongleGivesTheDefaultAndAWarningWithoutAnEntry) {
  test_support::LogCapture log;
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
  copy.controller.input_builtin.actions.clear();
  EXPECT_EQ(load_fennick_glove_config("D_LEFT", store), stored);
}

TEST_F(FennickConfigStore, PersistWritesTheDongleAndBothHandsOnceEachUnderTheirIds) {
  prelude::MutexLocked<FennickContext> context{new_fennick_context("D")};
  {
    auto locked = context.lock();
    locked->state.dongle_config = {"Desk", DeviceColor::Green};
    locked->state.left_config.hand_pose_calibration_result.pose_straight[3] = 120.0f;
    locked->state.right_config.haptics.is_enabled = false;
  }
  persist_fennick_context("D", context, store);
  EXPECT_TRUE(store.take_if_dirty().has_value());
  persist_fennick_context("D", context, store);
  EXPECT_TRUE(store.is_dirty());
  store.read([&](const app::config::AppConfig& c) {
    ASSERT_EQ(c.fennick.dongle_configs.size(), 1u);
    EXPECT_EQ(c.fennick.dongle_configs.at("D"), (DongleConfig{"Desk", DeviceColor::Green}));
    ASSERT_EQ(c.fennick.glove_configs.size(), 2u);
    auto locked = context.lock();
    EXPECT_EQ(c.fennick.glove_configs.at("D_LEFT"), locked->state.left_config);
    EXPECT_EQ(c.fennick.glove_configs.at("D_RIGHT"), locked->state.right_config);
  });
}

TEST_F(FennickConfigStore, PersistRequestIsTagNineteenWithNothingElse) {
  FennickEventQueue events;
  push_fennick_persist_config(events);
  auto queued = events.lock();
  ASSERT_EQ(queued->size(), 1u);
  EXPECT_EQ(queued->front().tag, 19);
  EXPECT_FALSE(queued->front().is_left);
  EXPECT_FALSE(queued->front().packet.has_value());
}

}  // namespace
}  // namespace tessaron::device::fennick::config
