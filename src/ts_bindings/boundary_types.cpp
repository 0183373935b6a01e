#include "ts_bindings/boundary_types.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "config_entity/type_description.hpp"
#include "config_entity/v27/app_config.hpp"

namespace tessaron::ts_bindings {
namespace {

using Form = NamedType::Form;

// Named types this module defines: struct members as "name: type", tuple
// members as "type", enum variants as "Name" or "Name(type)", in declaration
// order; the folder of the code that reads and writes them, where that is not
// this one.
struct BoundaryType {
  std::string_view table_name;
  Form form;
  std::string_view members;
  std::string_view location = "src/ts_bindings/boundary_types.cpp";
};

constexpr auto kBoundaryTypes = std::to_array<BoundaryType>({
    {"VrTracker", Form::Struct, "id: String, model_number: String"},
    {"AppVersionSummary", Form::Struct,
     "version: String, release_note_en: String, release_note_ja: String, date: optional String"},
    {"CheckForUpdatesResult", Form::Enum, "Latest, Available(AppVersionSummary)"},
    {"AppUpdaterTarget", Form::Enum, "Patch, All, Beta"},
    {"SerialDeviceKind", Form::Enum,
     "FennickDongle, FennickLeft, FennickRight, VerlaneDongle, VerlaneLeft, VerlaneRight, Fennick2Dongle, "
     "Fennick2Left, Fennick2Right, OrbiskCamera, OrbiskDongle, OrbiskTracker",
     "src/serial_device/communicator"},
    {"FirmwareInstallerTarget", Form::Struct, "kind: SerialDeviceKind, id: optional String",
     "src/serial_device/firmware_installer"},
    {"FirmwareUpdaterMode", Form::Enum, "Idle, Waiting, Connecting, Installing, Finishing, Success, Error",
     "src/serial_device/firmware_installer"},
    {"FirmwareInstallerState", Form::Struct,
     "target: optional FirmwareInstallerTarget, mode: FirmwareUpdaterMode, progress: u8",
     "src/serial_device/firmware_installer"},
    {"fennick::CalibrationPhase", Form::Enum, "Bend, Straight, Idle"},
    {"fennick::JoystickCalibrationPhase", Form::Enum, "Center, Range, Front, Idle"},
    {"verlane::CalibrationPhase", Form::Enum, "Straight, Bend, Idle"},
    {"fennick2::CalibrationPhase", Form::Enum, "Straight, Bend, Open, Neko, CmcMax, MinAndMax, Ended, Idle"},
    {"fennick2::JoystickCalibrationPhase", Form::Enum, "Center, Range, Front, Idle"},
    {"TriggerCalibrationInstruction", Form::Enum, "Min, Max"},
    {"WristCalibrationPhase", Form::Enum, "Uncalibrated, WaitingForCalibrating, Calibrating, Calibrated",
     "src/device/shared/components/pose/wrist"},
    {"Finger", Form::Enum, "Thumb, Index, Middle, Ring", "src/device/shared/components/haptics"},
    {"VRChatConfigurableJoint", Form::Enum, "Thumb2, Ring1, Ring2, Little1, Little2", "src/device/external/vrchat"},
    // The payloads of the front end's events.
    {"ColorTheme", Form::Enum, "Light, Dark", "src/app/context"},
    {"Lang", Form::Enum, "EnUS, JaJP", "src/app/context"},
    {"AppState", Form::Struct, "color_theme: ColorTheme, lang: Lang", "src/app/context"},
    {"AppPathErrorEvent", Form::Tuple, "bool", "src/event"},
    {"FatalErrorEvent", Form::Tuple, "bool", "src/event"},
    {"AppUpdateEvent", Form::Tuple, "bool", "src/event"},
    {"ConfigDowngradeAlertEvent", Form::Tuple, "bool", "src/event"},
    {"RestartRequestEvent", Form::Tuple, "bool", "src/event"},
    {"BetaEvent", Form::Tuple, "bool", "src/event"},
    {"DeviceStateServerConnectionInfo", Form::Struct, "port: u16, key: String", "src/device"},
    {"DeviceStateServerConnectionEvent", Form::Tuple, "DeviceStateServerConnectionInfo", "src/event"},
});

// The configuration schema's types at the command boundary: described from
// the same record descriptions that drive the configuration's reader and writer.
struct ConfigurationType {
  std::string_view table_name;
  TypeDescription (*describe)(TypeRegistry&);
};

template <class T>
constexpr ConfigurationType schema_type(std::string_view table_name) {
  return {table_name, &config_entity::describe_type<T>};
}

namespace v27 = config_entity::v27;
constexpr auto kConfigurationTypes = std::to_array<ConfigurationType>({
    schema_type<v27::AppConfig>("AppConfig"),
    schema_type<v27::ColorThemePrefs>("ColorThemePrefs"),
    schema_type<v27::LangPrefs>("LangPrefs"),
    schema_type<v27::DeviceColor>("DeviceColor"),
    schema_type<v27::GloveSize>("GloveSize"),
    schema_type<v27::TutorialPhase>("TutorialPhase"),
    schema_type<v27::ControllerBindingSetId>("ControllerBindingSetId"),
    // Used without arguments it takes Quorix2InputMethod and the glove's ControllerAction.
    schema_type<v27::fennick2::ControllerBindingSet>("ControllerBindingSet"),
    schema_type<v27::Quorix2InputMethod>("Quorix2InputMethod"),
    schema_type<v27::fennick2::ControllerAction>("fennick2::ControllerAction"),
    schema_type<v27::fennick::ControllerAction>("fennick::ControllerAction"),
    schema_type<v27::ExternalService>("ExternalService"),
    schema_type<v27::BuiltinControllerInputMethod>("BuiltinControllerInputMethod"),
    schema_type<v27::QuorixInputMethod>("QuorixInputMethod"),
});

std::string_view bare_name(std::string_view table_name) {
  auto pos = table_name.rfind("::");
  return pos == std::string_view::npos ? table_name : table_name.substr(pos + 2);
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

template <class F>
void for_each_item(std::string_view list, F f) {
  while (!list.empty()) {
    auto comma = list.find(',');
    f(trim(list.substr(0, comma)));
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
}

TypeIdentity identity_of(std::string_view table_name) {
  return TypeIdentity{bare_name(table_name), identity_value("tessaron::" + std::string(table_name))};
}

const ConfigurationType* find_configuration_type(std::string_view table_name) {
  for (const auto& type : kConfigurationTypes) {
    if (type.table_name == table_name) return &type;
  }
  return nullptr;
}

const BoundaryType* find_boundary_type(std::string_view table_name) {
  for (const auto& type : kBoundaryTypes) {
    if (type.table_name == table_name) return &type;
  }
  return nullptr;
}

NamedType build_definition(TypeRegistry& registry, const BoundaryType& type, const TypeIdentity& identity) {
  NamedType named;
  named.name = identity.name;
  named.qualified_name = type.table_name;
  named.identity = identity;
  named.location = type.location;
  named.form = type.form;
  for_each_item(type.members, [&](std::string_view item) {
    if (type.form == Form::Struct) {
      auto colon = item.find(':');
      named.fields.push_back({trim(item.substr(0, colon)), describe(registry, parse_type(item.substr(colon + 1)))});
    } else if (type.form == Form::Tuple) {
      named.fields.push_back({{}, describe(registry, parse_type(item))});
    } else {
      auto open = item.find('(');
      VariantDescription variant{item.substr(0, open), {}};
      if (open != std::string_view::npos) {
        variant.fields.push_back(describe(registry, parse_type(item.substr(open + 1, item.size() - open - 2))));
      }
      named.variants.push_back(std::move(variant));
    }
  });
  return named;
}

}  // namespace

TypeDescription describe_named(TypeRegistry& registry, std::string_view table_name) {
  if (const ConfigurationType* schema = find_configuration_type(table_name)) return schema->describe(registry);
  const BoundaryType* type = find_boundary_type(table_name);
  if (type == nullptr) throw std::invalid_argument("unknown boundary type");
  TypeIdentity identity = identity_of(table_name);
  if (!registry.contains(identity)) {
    registry.put_placeholder(identity);
    registry.put(build_definition(registry, *type, identity));
  }
  return TypeDescription::reference(identity);
}

TypeDescription describe(TypeRegistry& registry, const TypeExpr& type) {
  using K = TypeExpr::Kind;
  switch (type.kind) {
    case K::Bool: return TypeDescription::primitive_of(PrimitiveKind::Bool);
    case K::U8: return TypeDescription::primitive_of(PrimitiveKind::U8);
    case K::U16: return TypeDescription::primitive_of(PrimitiveKind::U16);
    case K::U32: return TypeDescription::primitive_of(PrimitiveKind::U32);
    case K::I32: return TypeDescription::primitive_of(PrimitiveKind::I32);
    case K::F32: return TypeDescription::primitive_of(PrimitiveKind::F32);
    case K::String: return TypeDescription::primitive_of(PrimitiveKind::String);
    case K::Optional: return TypeDescription::nullable(describe(registry, type.inner[0]));
    case K::List: return TypeDescription::list(describe(registry, type.inner[0]));
    case K::Named: return describe_named(registry, type.name);
  }
  throw std::invalid_argument("unknown type kind");
}

}  // namespace tessaron::ts_bindings
