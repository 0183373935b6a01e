#pragma once
// The installer's records at the command boundary: the target the front end sends and
// the state it polls, as JSON objects with the fields in declaration order.
#include <boost/json/conversion.hpp>
#include <boost/json/value.hpp>

#include "command/core/answer_json.hpp"
#include "command/core/arg_reader.hpp"
#include "prelude/result.hpp"
#include "serial_device/firmware_installer/firmware_installer.hpp"

namespace tessaron::serial_device::firmware_installer {

// {"kind": variant name, "id": text or null}.
void tag_invoke(const boost::json::value_from_tag&, boost::json::value& out, const FirmwareInstallerTarget& target);
// The variant name.
void tag_invoke(const boost::json::value_from_tag&, boost::json::value& out, FirmwareUpdaterMode mode);
// {"target": the target or null, "mode": ..., "progress": ...}.
void tag_invoke(const boost::json::value_from_tag&, boost::json::value& out, const FirmwareInstallerState& state);

// An object with "kind" (required) and "id" (absent or null: none); other keys are ignored.
prelude::Result<FirmwareInstallerTarget> read_firmware_installer_target(const boost::json::value& value);

}  // namespace tessaron::serial_device::firmware_installer

template <>
struct tessaron::command::ArgReader<tessaron::serial_device::firmware_installer::FirmwareInstallerTarget> {
  static auto read(const json::value& v) { return serial_device::firmware_installer::read_firmware_installer_target(v); }
};

template <>
struct tessaron::command::BoundaryRecord<tessaron::serial_device::firmware_installer::FirmwareInstallerTarget> {
  static constexpr std::string_view table_name = "FirmwareInstallerTarget";
};

template <>
struct tessaron::command::BoundaryRecord<tessaron::serial_device::firmware_installer::FirmwareInstallerState> {
  static constexpr std::string_view table_name = "FirmwareInstallerState";
};
