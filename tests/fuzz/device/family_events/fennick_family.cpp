// The first-generation glove's row.
#include <memory>

#include "device/fennick/config/config.hpp"
#include "device/fennick/finger_sensor/finger_estimation.hpp"
#include "device/fennick/setup.hpp"
#include "family_fuzz.hpp"

namespace tessaron::fuzz {
namespace {

namespace fennick = device::fennick;

// The network stands aside: its output is taken to be its input, so that each cycle
// reaches the input normalisation, the blend and the skeleton solver without the
// TensorFlow Lite runtime, whose own run the fuzzer has no way into.
class InputEchoModel final : public fennick::FennickFingerModel {
 public:
  std::optional<fennick::FingerValues> estimate(const fennick::FingerSensorFrame& frame,
                                                const fennick::CalibrationResult& calibration) override {
    const auto input = fennick::fennick_finger_model_input(frame, calibration);
    return fennick::fennick_finger_values(input, input);
  }
};

}  // namespace

void run_fennick_cycles(std::span<const FuzzCycle> cycles) {
  app::config::AppConfigStore store{app::config::AppConfig{}};
  fennick::FennickDeviceParts parts = fennick::set_up_fennick_device(
      "FUZZ", [](const std::string&, bool) { return std::make_unique<InputEchoModel>(); }, store);
  prelude::RwLocked<device::ExternalState> external;
  fennick::FennickDeviceTaskEnvironment env{
      external, [&](const std::string& id, prelude::MutexLocked<fennick::FennickContext>& context) {
        fennick::config::persist_fennick_context(id, context, store);
      }};
  run_on_fake_link(parts, cycles, [&](auto now) { fennick::run_fennick_device_cycle(parts, env, now); });
}

}  // namespace tessaron::fuzz
