// The five model-selection commands as the front end calls them: argument keys, entry
// lines and answers, on a second-generation device in the registry.
#include "command/fennick2_model_selection_commands.hpp"

#include <cstdlib>

#include "command/harness.hpp"
#include "device/device_manager.hpp"
#include "device/fennick2/hand_estimation_model/zephra/estimator.hpp"
#include "support/beside_executable.hpp"

namespace tessaron::command {
namespace {

using namespace testing;
namespace zephra = device::fennick2::hand_estimation_model::zephra;

// Sends the model-selection commands to the dispatcher as JSON calls and compares the answer, the
// log and the state left in the device. SetUp builds a context whose two hands both run model 2,
// wraps it in device parts and registers a device made from them. The fixture keeps its own copy
// of those parts, so a test can look at the context and the event queue that the commands work on.
// TearDown empties the process-wide list, so a device from one test is not found by the next.
class Fennick2ModelSelectionCommands : public ::testing::Test {
 protected:
  // The path goes into the environment before the estimators are built below; the last argument 1
  // replaces a value that is already set.
  void SetUp() override {
    ::setenv("TESSARON_ONNXRUNTIME_LIBRARY", test_support::beside_executable(TESSARON_TEST_ONNXRUNTIME_LIBRARY).c_str(), 1);
    auto context = device::fennick2::new_fennick2_context("SN9");
    // The context is still a local value here, so both hands can be filled in without taking a
    // lock.
    for (bool is_left : {true, false}) {
      context.runtime(is_left).estimator =
          zephra::make_zephra_hand_pose_estimator(context.runtime(is_left).glove_id, is_left, 2);
      // The stored index has to agree with the 2 given to the estimator above, because the tests
      // compare both the running model and the configuration with it.
      context.glove(is_left).hand.zephra_model_idx = 2;
    }
    parts = device::fennick2::new_fennick2_device_parts(
        "SN9", std::make_shared<prelude::MutexLocked<device::fennick2::Fennick2Context>>(std::move(context)));
    devices()->lock()->devices.push_back(device::Fennick2Device{parts});
  }
  void TearDown() override { devices()->lock()->devices.clear(); }

  // Returns the shared handle by value: the manager's lock lasts for this expression, and the
  // caller then locks the list itself.
  static device::SharedDeviceList devices() { return device::device_manager()->lock()->devices; }
  zephra::ZephraEstimator& model(bool is_left) {
    return *zephra::zephra_model_state(parts.context->lock()->runtime(is_left).estimator.get());
  }

  Harness harness{fennick2_model_selection_command_bindings()};
  device::fennick2::Fennick2DeviceParts parts;
};

// The rows share one device and run in order, so state carries over. The first row has to find the
// right hand without a started selection; the later start row concerns the left hand.
TEST_F(Fennick2ModelSelectionCommands, KeysEntryLinesAndAnswers) {
  struct Case {
    const char* name;
    const char* args;
    Answer answer;
    const char* log_has;  // part of the log, or empty: nothing is logged
  };
  // Joined to log_has to form one search text, so the level, the target and the entry line must
  // stand next to each other in the log.
  constexpr const char* kTarget = "INFO  tessaron::device::fennick2::command] ";
  const Case cases[] = {
      // Mended: an end before a start took the fatal path.
      {"fennick2_end_zephra_model_selection", R"({"id":"SN9","isLeft":false})",
       failed(R"("No model selection has been started for SN9_RIGHT")"),
       R"(fennick2_end_zephra_model_selection (id: SN9, is_left: false))"},
      {"fennick2_start_zephra_model_selection", R"({"id":"SN9","isLeft":true})", ok("null"),
       R"(fennick2_start_zephra_model_selection (id: SN9, is_left: true))"},
      {"fennick2_record_zephra_imitated_pose", R"({"id":"SN9","isLeft":true,"poseIdx":3})", ok("null"),
       R"(fennick2_record_zephra_imitated_pose (id: SN9, is_left: true, pose_idx: 3))"},
      {"fennick2_cancel_selecting_zephra_model", R"({"id":"SN9","isLeft":true})", ok("null"),
       R"(fennick2_cancel_selecting_zephra_model (id: SN9, is_left: true))"},
      // Mended: a model above 17 took the fatal path.
      {"fennick2_select_zephra_model", R"({"id":"SN9","isLeft":true,"poseIdx":18})",
       failed(R"("Model 18 is not found")"), R"(fennick2_select_zephra_model (id: SN9, is_left: true, pose_idx: 18))"},
      // No such device: nothing happens, and that is no error.
      {"fennick2_end_zephra_model_selection", R"({"id":"SN8","isLeft":true})", ok("null"),
       R"(fennick2_end_zephra_model_selection (id: SN8, is_left: true))"},
      {"fennick2_select_zephra_model", R"({"id":"SN9","isLeft":true})",
       failed(R"("invalid args `poseIdx` for command `fennick2_select_zephra_model`: command fennick2_select_zephra_model missing required key poseIdx")"),
       ""},
      {"fennick2_start_zephra_model_selection", R"({"id":"SN9","is_left":true})",
       failed(R"("invalid args `isLeft` for command `fennick2_start_zephra_model_selection`: command fennick2_start_zephra_model_selection missing required key isLeft")"),
       ""},
  };
  for (const auto& c : cases) {
    auto traced = harness.invoke_traced(c.name, c.args);
    EXPECT_EQ(traced.answer, c.answer) << c.name << " " << c.args;
    if (*c.log_has) {
      // Covers refused rows too: ending an unstarted selection and asking for model 18 both fail,
      // yet their arguments were readable and the entry line was written.
      EXPECT_NE(traced.log.find(std::string(kTarget) + c.log_has), std::string::npos) << c.name << "\n" << traced.log;
    } else {
      // Arguments that cannot be read are turned down before the entry line, so the command's name
      // may appear in the answer but not in the log.
      EXPECT_EQ(traced.log.find(c.name), std::string::npos) << c.name << "\n" << traced.log;
    }
  }
  EXPECT_EQ(model(true).session.model_idx(), 2u) << "the refused model was not loaded";
  EXPECT_TRUE(parts.events->lock()->empty()) << "nothing to persist";
}

TEST_F(Fennick2ModelSelectionCommands, TheSelectedModelIsThatHandsAndIsPersisted) {
  // 17 is accepted while the other test has 18 refused, so the two together pin the upper bound.
  EXPECT_EQ(harness.invoke("fennick2_select_zephra_model", R"({"id":"SN9","isLeft":false,"poseIdx":17})"), ok("null"));
  EXPECT_EQ(model(false).session.model_idx(), 17u);
  EXPECT_EQ(model(true).session.model_idx(), 2u);
  {
    // The inner block releases the context's lock before the event queue is locked.
    auto context = parts.context->lock();
    EXPECT_EQ(context->glove(false).hand.zephra_model_idx, 17u);
    EXPECT_EQ(context->glove(true).hand.zephra_model_idx, 2u);
  }
  auto events = parts.events->lock();
  // Stops the test here on a wrong count, since front() on an empty queue is undefined.
  ASSERT_EQ(events->size(), 1u);
  EXPECT_EQ(events->front().tag, static_cast<std::uint8_t>(device::fennick2::Fennick2EventTag::PersistConfig));
}

}  // namespace
}  // namespace tessaron::command
