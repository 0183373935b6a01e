#pragma once
// Building a second-generation device's parts from the stored configuration.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/config/config_store.hpp"
#include "device/fennick2/context/hand_pose_estimator.hpp"
#include "device/fennick2/device_task.hpp"

namespace tessaron::device::fennick2 {

inline constexpr std::uint32_t kZephraModelCount = 18;

// Makes a hand's pose estimator for a model index; null leaves the hand at its rest pose.
using HandPoseEstimatorFactory =
    std::function<std::unique_ptr<HandPoseEstimator>(const std::string& glove_id, bool is_left, std::uint32_t model_idx)>;

// The model a hand runs: a stored index past the embedded models (a hand-edited
// file) is warned about and runs model 0; the stored value is kept until the
// user selects a model.
std::uint32_t effective_zephra_model_idx(std::uint32_t stored, const std::string& glove_id);

// The context with the store's shared section, dongle entry and glove entries,
// the estimators made, and a persist queued so missing entries are written on
// the first cycle.
Fennick2DeviceParts set_up_fennick2_device(const std::string& device_id, const HandPoseEstimatorFactory& estimators,
                                           app::config::AppConfigStore& store = app::config::app_config_store());

}  // namespace tessaron::device::fennick2
