/*
 * Converts the installer's target, mode and state to JSON and reads a target back from it. The
 * overloads build on each other: value_from on a state's target or mode finds the matching
 * tag_invoke here through the argument's namespace. Reading stops at the first problem and returns
 * it as an error.
 */
#include "serial_device/firmware_installer/installer_json.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value_from.hpp>

namespace tessaron::serial_device::firmware_installer {

namespace json = boost::json;

void tag_invoke(const json::value_from_tag&, json::value& out, const FirmwareInstallerTarget& target) {
  json::object object;
  // A Boost.JSON object keeps insertion order, so the order of these assignments is the order of
  // the keys in the output.
  object["kind"] = json::value_from(target.kind);
  object["id"] = target.id ? json::value(*target.id) : json::value(nullptr);
  out = std::move(object);
}

void tag_invoke(const json::value_from_tag&, json::value& out, FirmwareUpdaterMode mode) {
  out = firmware_updater_mode_name(mode);
}

void tag_invoke(const json::value_from_tag&, json::value& out, const FirmwareInstallerState& state) {
  json::object object;
  object["target"] = state.target ? json::value_from(*state.target) : json::value(nullptr);
  object["mode"] = json::value_from(state.mode);
  object["progress"] = state.progress;
  out = std::move(object);
}

prelude::Result<FirmwareInstallerTarget> read_firmware_installer_target(const json::value& value) {
  const json::object* object = value.if_object();
  if (object == nullptr) return command::invalid_type(value, "struct FirmwareInstallerTarget");
  const json::value* kind = object->if_contains("kind");
  if (kind == nullptr) return prelude::Error{"missing field `kind`"};
  auto read_kind = communicator::read_serial_device_kind(*kind);
  if (!read_kind) return read_kind.error();
  FirmwareInstallerTarget target{read_kind.value(), std::nullopt};
  // An absent id keeps the empty optional set above; one that is present but cannot be read fails
  // the whole target.
  if (const json::value* id = object->if_contains("id")) {
    auto read_id = command::ArgReader<std::optional<std::string>>::read(*id);
    if (!read_id) return read_id.error();
    target.id = std::move(read_id).value();
  }
  return target;
}

}  // namespace tessaron::serial_device::firmware_installer
