#pragma once
// Every record and enumeration that crosses the command boundary, each
// described next to its C++ type (TESSARON_RECORD, TESSARON_ENUM,
// TESSARON_TAGGED_ENUM) and listed here once with the folder of its code.
// The command table names each by its declared name, qualified by its
// family where families share the name ("fennick::CalibrationPhase"); the
// argument readers, answer writers and type descriptions all follow from
// the descriptions.
#include <algorithm>
#include <cstddef>
#include <string_view>

#include <boost/mp11/list.hpp>

#include "app/context/app_state.hpp"
#include "app/context/vr_trackers.hpp"
#include "app/updater/update_check.hpp"
#include "app/updater/updater_target.hpp"
#include "config_entity/v27/app_config.hpp"
#include "device/external/codec/vrchat/configurable_joint.hpp"
#include "device/fennick/controller/joystick_calibration_phase.hpp"
#include "device/fennick/finger_sensor/calibration_phase.hpp"
#include "device/fennick2/calibration_phases.hpp"
#include "device/shared/components/haptics/haptics_state.hpp"
#include "device/shared/components/pose/wrist/wrist_calibration_phase.hpp"
#include "device/verlane/calibration_phase.hpp"
#include "serial_device/communicator/serial_device_kind.hpp"
#include "serial_device/firmware_installer/firmware_installer.hpp"

namespace tessaron::ts_bindings {

template <std::size_t N>
struct Folder {
  char text[N];
  constexpr Folder(const char (&folder)[N]) { std::copy_n(folder, N, text); }  // NOLINT: implicit by design
  constexpr std::string_view view() const { return {text, N - 1}; }
};

template <class T, Folder F>
struct BoundaryType {
  using type = T;
  static constexpr std::string_view location = F.view();
};

namespace boundary_list {
namespace v27 = config_entity::v27;
namespace fw = serial_device::firmware_installer;
inline constexpr char kSchema[] = "config_entity";

using Types = boost::mp11::mp_list<
    BoundaryType<app::context::VrTracker, "src/app/context">,
    BoundaryType<app::context::AppState, "src/app/context">,
    BoundaryType<app::context::ColorTheme, "src/app/context">,
    BoundaryType<app::context::Lang, "src/app/context">,
    BoundaryType<app::updater::AppVersionSummary, "src/app/updater">,
    BoundaryType<app::updater::CheckForUpdatesResult, "src/app/updater">,
    BoundaryType<app::updater::AppUpdaterTarget, "src/app/updater">,
    BoundaryType<serial_device::communicator::SerialDeviceKind, "src/serial_device/communicator">,
    BoundaryType<fw::FirmwareInstallerTarget, "src/serial_device/firmware_installer">,
    BoundaryType<fw::FirmwareUpdaterMode, "src/serial_device/firmware_installer">,
    BoundaryType<fw::FirmwareInstallerState, "src/serial_device/firmware_installer">,
    BoundaryType<device::fennick::CalibrationPhase, "src/device/fennick/finger_sensor">,
    BoundaryType<device::fennick::JoystickCalibrationPhase, "src/device/fennick/controller">,
    BoundaryType<device::verlane::CalibrationPhase, "src/device/verlane">,
    BoundaryType<device::fennick2::CalibrationPhase, "src/device/fennick2">,
    BoundaryType<device::fennick2::JoystickCalibrationPhase, "src/device/fennick2">,
    BoundaryType<device::fennick2::TriggerCalibrationInstruction, "src/device/fennick2">,
    BoundaryType<device::shared::components::pose::wrist::WristCalibrationPhase, "src/device/shared/components/pose/wrist">,
    BoundaryType<device::shared::components::haptics::Finger, "src/device/shared/components/haptics">,
    BoundaryType<device::external::vrchat::VRChatConfigurableJoint, "src/device/external/codec/vrchat">,
    // The configuration schema's types.
    BoundaryType<v27::AppConfig, kSchema>,
    BoundaryType<v27::ColorThemePrefs, kSchema>,
    BoundaryType<v27::LangPrefs, kSchema>,
    BoundaryType<v27::DeviceColor, kSchema>,
    BoundaryType<v27::GloveSize, kSchema>,
    BoundaryType<v27::TutorialPhase, kSchema>,
    BoundaryType<v27::ControllerBindingSetId, kSchema>,
    BoundaryType<v27::fennick2::ControllerBindingSet, kSchema>,
    BoundaryType<v27::Quorix2InputMethod, kSchema>,
    BoundaryType<v27::fennick2::ControllerAction, kSchema>,
    BoundaryType<v27::fennick::ControllerAction, kSchema>,
    BoundaryType<v27::ExternalService, kSchema>,
    BoundaryType<v27::BuiltinControllerInputMethod, kSchema>,
    BoundaryType<v27::QuorixInputMethod, kSchema>>;
}  // namespace boundary_list

using BoundaryTypes = boundary_list::Types;

}  // namespace tessaron::ts_bindings
