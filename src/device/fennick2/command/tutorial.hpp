#pragma once
// The tutorial marker of the second-generation glove: which tutorial the front end
// shows on its next launch, or none. It is one value for the whole family, kept in
// the configuration store; the commands reach it only while a device is registered.
#include <optional>

#include "app/config/config_store.hpp"
#include "config_entity/v27/fennick2_config.hpp"

namespace tessaron::device::fennick2::command {

using config_entity::v27::TutorialPhase;

std::optional<TutorialPhase> get_tutorial_phase(const app::config::AppConfigStore& store);
// None clears the marker; the store is saved by its save task.
void request_tutorial_on_next_launch(app::config::AppConfigStore& store, std::optional<TutorialPhase> phase);

}  // namespace tessaron::device::fennick2::command
