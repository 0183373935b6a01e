/*
 * Reads and replaces the tutorial marker inside the store's read and change callbacks, so the
 * value is copied out or written within a single store operation.
 */
#include "device/fennick2/command/tutorial.hpp"

namespace tessaron::device::fennick2::command {

std::optional<TutorialPhase> get_tutorial_phase(const app::config::AppConfigStore& store) {
  return store.read([](const app::config::AppConfig& config) { return config.fennick2.tutorial_phase; });
}

void request_tutorial_on_next_launch(app::config::AppConfigStore& store, std::optional<TutorialPhase> phase) {
  store.change([&](app::config::AppConfig& config) { config.fennick2.tutorial_phase = phase; });
}

}  // namespace tessaron::device::fennick2::command
