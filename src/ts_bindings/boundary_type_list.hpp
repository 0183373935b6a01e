#pragma once
// Every record and enumeration that crosses the command boundary, each
// described next to its C++ type (TESSARON_RECORD, TESSARON_ENUM,
// TESSARON_TAGGED_ENUM) and listed once with the folder of its code: here,
// or, for a device family's own types, in its folder's boundary_types.hpp.
// The command table names each by its declared name, qualified by its
// family where families share the name ("<family>::CalibrationPhase"); the
// argument readers, answer writers and type descriptions all follow from
// the descriptions.
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>
#include <boost/mp11/list.hpp>

#include "app/context/app_state.hpp"
#include "app/context/vr_trackers.hpp"
#include "app/updater/update_check.hpp"
#include "app/updater/updater_target.hpp"
#include "config_entity/v27/app_config.hpp"
#include "device/external/codec/vrchat/configurable_joint.hpp"
#include "device/shared/boundary/boundary_type.hpp"
#include "device/shared/components/haptics/haptics_state.hpp"
#include "device/shared/components/pose/wrist/wrist_calibration_phase.hpp"
#include "serial_device/communicator/device_family.hpp"
#include "serial_device/communicator/serial_device_kind.hpp"
#include "serial_device/firmware_installer/firmware_installer.hpp"
#include "ts_bindings/family_boundary_types.hpp"

namespace tessaron::ts_bindings {

using device::shared::boundary::BoundaryType;

namespace boundary_list {
namespace v27 = config_entity::v27;
namespace fw = serial_device::firmware_installer;
using device::shared::boundary::kSchemaFolder;

// Each family's own types (its folder's boundary_types.hpp), in kind order.
template <class Kind>
using FamilyTypes = typename device::shared::boundary::FamilyBoundaryTypes<Kind::value>::type;
using EveryFamilysTypes = boost::mp11::mp_apply<
    boost::mp11::mp_append,
    boost::mp11::mp_transform<FamilyTypes, boost::describe::describe_enumerators<serial_device::communicator::DeviceKind>>>;

using Types = boost::mp11::mp_append<
    boost::mp11::mp_list<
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
        BoundaryType<fw::FirmwareInstallerState, "src/serial_device/firmware_installer">>,
    EveryFamilysTypes,
    boost::mp11::mp_list<
        BoundaryType<device::shared::components::pose::wrist::WristCalibrationPhase, "src/device/shared/components/pose/wrist">,
        BoundaryType<device::shared::components::haptics::Finger, "src/device/shared/components/haptics">,
        BoundaryType<device::external::vrchat::VRChatConfigurableJoint, "src/device/external/codec/vrchat">,
        // The configuration schema's types.
        BoundaryType<v27::AppConfig, kSchemaFolder>,
        BoundaryType<v27::ColorThemePrefs, kSchemaFolder>,
        BoundaryType<v27::LangPrefs, kSchemaFolder>,
        BoundaryType<v27::DeviceColor, kSchemaFolder>,
        BoundaryType<v27::GloveSize, kSchemaFolder>,
        BoundaryType<v27::TutorialPhase, kSchemaFolder>,
        BoundaryType<v27::ControllerBindingSetId, kSchemaFolder>,
        BoundaryType<v27::Quorix2InputMethod, kSchemaFolder>,
        BoundaryType<v27::ExternalService, kSchemaFolder>,
        BoundaryType<v27::BuiltinControllerInputMethod, kSchemaFolder>,
        BoundaryType<v27::QuorixInputMethod, kSchemaFolder>>>;
}  // namespace boundary_list

using BoundaryTypes = boundary_list::Types;

}  // namespace tessaron::ts_bindings
