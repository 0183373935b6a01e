/*
 * Checks that setting up a device reads its configuration from the store, asks the factory for one
 * finger model per hand, and queues a save when entries are missing. The fixture's factory records
 * what it was asked for in a list the tests inspect. The second test also drives one device cycle
 * over a fake link, so the queued event travels through the persist callback back into the same
 * store.
 */
#include "device/fennick/setup.hpp"

#include <gtest/gtest.h>

#include "device/shared/handheld_controller/fake_link.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick {
namespace {

struct MadeModel {
  std::string hand_id;
  bool is_left;
};

class FennickSetup : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }
  // Captures the fixture to append to its list, so the returned factory must not outlive the test.
  // It hands back null, so the device parts here run without real finger models.
  FennickFingerModelFactory recording_factory() {
    return [this](const std::string& id, bool is_left) -> std::unique_ptr<FennickFingerModel> {
      made.push_back({id, is_left});
      return nullptr;
    };
  }
  app::config::AppConfigStore store{app::config::AppConfig{}};
  std::vector<MadeModel> made;
};

TEST_F(FennickSetup, TheStoredDongleEntryIsUsedAndEachHandGetsItsModel) {
  store.change([](app::config::AppConfig& c) { c.fennick.dongle_configs["SN1"].name = "Mine"; });
  test_support::LogCapture log;
  FennickDeviceParts parts = set_up_fennick_device("SN1", recording_factory(), store);
  EXPECT_EQ(parts.device_id, "SN1");
  EXPECT_FALSE(parts.stop->load());
  EXPECT_EQ(parts.context->lock()->state.config.dongle.name, "Mine");
  EXPECT_EQ(log.text().find("dongle config is not found"), std::string::npos) << log.text();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].hand_id, "SN1_LEFT");
  EXPECT_TRUE(made[0].is_left);
  EXPECT_EQ(made[1].hand_id, "SN1_RIGHT");
  EXPECT_FALSE(made[1].is_left);
}

TEST_F(FennickSetup, MissingEntriesLoadAsDefaultsAndAreWrittenOnTheFirstCycle) {
  test_support::LogCapture log;
  FennickDeviceParts parts = set_up_fennick_device("SN9", recording_factory(), store);
  EXPECT_EQ(parts.context->lock()->state.config.dongle, config_entity::v27::default_fennick_dongle_config());
  EXPECT_NE(log.text().find("WARN  tessaron::device::fennick::config] Fennick dongle config is not found | SN9\n"),
            std::string::npos)
      << log.text();
  EXPECT_EQ(log.text().find("Setup Fennick"), std::string::npos) << "the family's set-up row logs it";
  {
    // The inner block gives up the queue's lock before the cycle below runs.
    auto events = parts.events->lock();
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ(events->front().tag, static_cast<std::uint8_t>(FennickEventTag::PersistConfig));
  }

  *parts.link->lock() = std::make_unique<testing::FakeLink>(std::make_shared<testing::FakeLinkRecord>());
  // The callback saves into the fixture's store, which is where the final checks look for the
  // three new entries.
  FennickDeviceTaskEnvironment env{*external_state(),
                                   [this](const std::string& id, prelude::MutexLocked<FennickContext>& context) {
                                     config::persist_fennick_context(id, context, store);
                                   }};
  run_fennick_device_cycle(parts, env);
  store.read([](const app::config::AppConfig& c) {
    EXPECT_EQ(c.fennick.glove_configs.count("SN9_LEFT"), 1u);
    EXPECT_EQ(c.fennick.glove_configs.count("SN9_RIGHT"), 1u);
    EXPECT_EQ(c.fennick.dongle_configs.count("SN9"), 1u);
  });
}

}  // namespace
}  // namespace tessaron::device::fennick
