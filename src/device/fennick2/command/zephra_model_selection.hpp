#pragma once
// The five model-selection commands on one second-generation device, as their bodies run
// once the command has found the device: each works under the device's context lock on
// the named hand's model state. Called out of order (an end with no selection started),
// with a model that does not exist, or on a hand that runs no hand-pose model, a body
// answers an error text and changes nothing.
#include <cstdint>

#include "device/fennick2/device_task.hpp"
#include "prelude/result.hpp"

namespace tessaron::device::fennick2::command {

// Drops the hand's candidates and starts its recording afresh.
prelude::Result<void> start_zephra_model_selection(Fennick2DeviceParts& device, bool is_left);

// Labels the newest recorded frame with the reference pose the user holds.
prelude::Result<void> record_zephra_imitated_pose(Fennick2DeviceParts& device, bool is_left, std::uint32_t pose_idx);

// Takes the recording with the hand's calibration and starts scoring it in the background.
prelude::Result<void> end_zephra_model_selection(Fennick2DeviceParts& device, bool is_left);

// Makes model `model_idx` the hand's model, drops the candidates and persists the choice.
prelude::Result<void> select_zephra_model(Fennick2DeviceParts& device, bool is_left, std::uint32_t model_idx);

// Drops the hand's candidates.
prelude::Result<void> cancel_selecting_zephra_model(Fennick2DeviceParts& device, bool is_left);

}  // namespace tessaron::device::fennick2::command
