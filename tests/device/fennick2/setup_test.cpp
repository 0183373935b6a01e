/*
 * Runs the Fennick2 set-up against a config store kept in memory and checks what it loads, logs
 * and leaves in the context. The factory handed to the set-up writes its arguments into the
 * fixture and returns null, so a test can see which glove, hand and model were asked for without
 * building an estimator. The first test then attaches a fake link and runs one device cycle before
 * it looks for the new entries in the store.
 */
#include "device/fennick2/setup.hpp"

#include <gtest/gtest.h>

#include "device/shared/handheld_controller/fake_link.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick2 {
namespace {

struct MadeEstimator {
  std::string glove_id;
  bool is_left;
  std::uint32_t model_idx;
};

class Setup : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }
  HandPoseEstimatorFactory recording_factory() {
    // The lambda captures the fixture, so the factory must not be called after the test object is
    // gone.
    return [this](const std::string& id, bool is_left, std::uint32_t idx) -> std::unique_ptr<HandPoseEstimator> {
      made.push_back({id, is_left, idx});
      return nullptr;
    };
  }
  app::config::AppConfigStore store{app::config::AppConfig{}};
  std::vector<MadeEstimator> made;
};

TEST_F(Setup, MissingEntriesLoadAsDefaultsWithAWarningAndArePersistedOnTheFirstCycle) {
  test_support::LogCapture log;
  Fennick2DeviceParts parts = set_up_fennick2_device("SN9", recording_factory(), store);
  {
    // The guard lives in this inner block so that the context is unlocked again before the device
    // cycle runs on the same parts.
    auto context = parts.context->lock();
    EXPECT_EQ(context->state.config.left.hand.splay_gain, 1.0f);
    EXPECT_EQ(context->state.config.right.controller.quorix.joystick.center_x, 146);
    EXPECT_TRUE(context->state.config.left.haptics.is_enabled);
    EXPECT_EQ(context->state.config.dongle.name, "Fennick2");
    // Both hands carry their glove ids before they first connect.
    EXPECT_EQ(context->state.left.device.id, "SN9_LEFT");
    EXPECT_EQ(context->state.right.device.id, "SN9_RIGHT");
    EXPECT_EQ(context->state.right.device.connection, shared::handheld_controller::version::ConnectionStatus::NotConnected);
  }
  EXPECT_NE(log.text().find("Fennick2 config is not found | SN9_LEFT"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find("Fennick2 config is not found | SN9_RIGHT"), std::string::npos);
  EXPECT_NE(log.text().find("WARN  tessaron::device::fennick2::config] Fennick2 dongle config is not found | SN9\n"),
            std::string::npos);
  // This is an assertion because the next lines index into the vector. The left hand is made
  // first.
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].glove_id, "SN9_LEFT");
  EXPECT_TRUE(made[0].is_left);

  *parts.link->lock() = std::make_unique<testing::FakeLink>(std::make_shared<testing::FakeLinkRecord>());
  DeviceTaskEnvironment env{store, *external_state(), 0, [](auto...) {}};
  run_fennick2_device_cycle(parts, env);
  store.read([](const app::config::AppConfig& c) {
    EXPECT_EQ(c.fennick2.glove_configs.count("SN9_LEFT"), 1u);
    EXPECT_EQ(c.fennick2.glove_configs.count("SN9_RIGHT"), 1u);
    EXPECT_EQ(c.fennick2.dongle_configs.count("SN9"), 1u);
  });
}

TEST_F(Setup, AModelIndexPastTheEmbeddedModelsRunsModelZeroAndIsKept) {
  store.change([](app::config::AppConfig& c) {
    // 42 lies past the embedded models and falls back to 0, while 17 is a valid index and reaches
    // the factory unchanged.
    c.fennick2.glove_configs["SN9_LEFT"].hand.zephra_model_idx = 42;
    c.fennick2.glove_configs["SN9_RIGHT"].hand.zephra_model_idx = 17;
  });
  test_support::LogCapture log;
  Fennick2DeviceParts parts = set_up_fennick2_device("SN9", recording_factory(), store);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].model_idx, 0u);
  EXPECT_EQ(made[1].model_idx, 17u);
  EXPECT_NE(log.text().find("Model 42 is not found, using model 0 | SN9_LEFT"), std::string::npos) << log.text();
  // The fallback applies to the estimator alone. The configured 42 stays, so the user's choice is
  // not overwritten by 0.
  EXPECT_EQ(parts.context->lock()->state.config.left.hand.zephra_model_idx, 42u);
}

}  // namespace
}  // namespace tessaron::device::fennick2
