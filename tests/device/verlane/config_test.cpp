/*
 * Checks how Verlane settings move between the application's configuration store and a device
 * context. Loading looks up one dongle entry by the device id and two sheet entries by that id
 * with _LEFT or _RIGHT added, and falls back to defaults with a warning. Storing and persisting
 * write in the other direction, and a queued event is what asks for a persist.
 */
#include "device/verlane/config/config.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"

namespace tessaron::device::verlane::config {
namespace {

using config_entity::v27::DeviceColor;

class VerlaneConfigStore : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }

  // Starts from an empty configuration for each test, so no entry is found until the test stores
  // one.
  AppConfigStore store{app::config::AppConfig{}};
};

TEST_F(VerlaneConfigStore, AMissingSheetOrDongleGivesTheDefaultsAndWarningsWithoutAnEntry) {
  test_support::LogCapture log;
  const VerlaneContext context = load_verlane_context("ABC", store);
  const std::string text = log.text();
  EXPECT_NE(text.find("Verlane config is not found | ABC_LEFT"), std::string::npos) << text;
  EXPECT_NE(text.find("Verlane config is not found | ABC_RIGHT"), std::string::npos) << text;
  EXPECT_NE(text.find("Verlane dongle config is not found | ABC"), std::string::npos) << text;
  EXPECT_NE(text.find("tessaron::device::verlane::config"), std::string::npos) << text;
  EXPECT_EQ(context.state.dongle_config.name, "Verlane");
  EXPECT_EQ(context.state.dongle_config.color, DeviceColor::Blue);
  EXPECT_EQ(context.state.left_config.controller.trackpad_press_threshold, 0.95f);
  EXPECT_EQ(context.state.left_config.controller.gesture_threshold, 0.2f);
  EXPECT_TRUE(context.state.left_config.controller.is_thumb_sensor_trackpad_enabled);
  EXPECT_EQ(context.state.left.device.id, "ABC_LEFT");
  // Falling back to defaults only reads: the store must not become dirty, or a mere lookup would
  // lead to a write.
  EXPECT_FALSE(store.is_dirty());
}

TEST_F(VerlaneConfigStore, StoringIsAnUpsertAndPersistWritesAllThreeEntries) {
  SingleSheetConfig first;
  first.splay_amount = 0.25f;
  store_verlane_sheet_config("ABC_LEFT", first, store);
  EXPECT_TRUE(store.is_dirty());
  EXPECT_EQ(load_verlane_sheet_config("ABC_LEFT", store), first);

  prelude::MutexLocked<VerlaneContext> context{new_verlane_context("ABC")};
  {
    // The lock ends with this block, since persisting takes the context with its mutex and has to
    // lock it itself.
    auto locked = context.lock();
    locked->state.dongle_config.name = "Desk";
    locked->state.right_config.vrc.little2_threshold = 0.9f;
  }
  persist_verlane_context("ABC", context, store);
  store.read([](const app::config::AppConfig& c) {
    EXPECT_EQ(c.verlane.dongle_configs.at("ABC").name, "Desk");
    // The left entry held a splay_amount of 0.25 from the first half. The context's left side was
    // not touched, so persisting replaces that entry with the defaults and does not merge the two.
    EXPECT_EQ(c.verlane.sheet_configs.at("ABC_LEFT"), SingleSheetConfig{});
    EXPECT_EQ(c.verlane.sheet_configs.at("ABC_RIGHT").vrc.little2_threshold, 0.9f);
  });
}

TEST_F(VerlaneConfigStore, ThePersistRequestIsTagSixteen) {
  VerlaneEventQueue queue;
  push_verlane_persist_config(queue);
  ASSERT_EQ(queue.lock()->size(), 1u);
  EXPECT_EQ(queue.lock()->front().tag, 16);
  // The event carries no packet: its tag alone is the request.
  EXPECT_FALSE(queue.lock()->front().packet.has_value());
}

}  // namespace
}  // namespace tessaron::device::verlane::config
