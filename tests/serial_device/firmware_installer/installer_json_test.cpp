/*
 * Holds the JSON, debug and type-description forms of the firmware installer's target and state
 * records to exact expectations. Most tests convert values directly, with value_from on the way
 * out and ArgReader on the way in, and compare whole strings, so a changed field order, variant
 * name or error wording fails here. The last test sends the same records through bound commands:
 * call() spawns the binding on the runtime and blocks until its responder fires, while install()
 * leaves its argument in g_installed for the test to compare.
 */
#include "serial_device/firmware_installer/firmware_installer.hpp"

#include <future>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value_from.hpp>
#include <gtest/gtest.h>

#include "command/core/arg_reader.hpp"
#include "command/core/binding.hpp"
#include "prelude/runtime.hpp"
#include "support/log_capture.hpp"
#include "ts_bindings/boundary_types.hpp"

namespace tessaron::serial_device::firmware_installer {
namespace {

namespace json = boost::json;

// Hands back the reader's Result as it is, so a test can check either the value or the error
// message.
prelude::Result<FirmwareInstallerTarget> read_firmware_installer_target(const json::value& value) {
  return command::ArgReader<FirmwareInstallerTarget>::read(value);
}

// The comparison is made on text because equality of boost::json objects ignores the order of
// keys, and the order is part of what is tested.
std::string written(const auto& value) { return json::serialize(json::value_from(value)); }

TEST(InstallerJson, WrittenWithTheFieldsInOrder) {
  EXPECT_EQ(written(FirmwareInstallerTarget{SerialDeviceKind::VerlaneLeft, "S\"1"}),
            R"({"kind":"VerlaneLeft","id":"S\"1"})");
  // An empty optional is written as null, not left out, so the object has the same four keys in
  // every state.
  EXPECT_EQ(written(FirmwareInstallerState{}), R"({"target":null,"mode":"Idle","progress":0,"error":null})");
  EXPECT_EQ(written(FirmwareInstallerState{FirmwareInstallerTarget{SerialDeviceKind::Fennick2Dongle, std::nullopt},
                                           FirmwareUpdaterMode::Installing, 37}),
            R"({"target":{"kind":"Fennick2Dongle","id":null},"mode":"Installing","progress":37,"error":null})");
}

TEST(InstallerJson, TargetReadFromAnObjectOrAnArrayOfKindAndId) {
  struct Accepted { const char* json; FirmwareInstallerTarget target; };
  // Object keys may come in either order, an unknown key is skipped, and a missing id reads the
  // same as a null one. The array form goes by position and has both elements in each row here.
  const Accepted accepted[] = {
      {R"({"kind":"Fennick2Dongle","id":"D1"})", {SerialDeviceKind::Fennick2Dongle, "D1"}},
      {R"({"id":null,"kind":"FennickRight"})", {SerialDeviceKind::FennickRight, std::nullopt}},
      {R"({"kind":"OrbiskTracker"})", {SerialDeviceKind::OrbiskTracker, std::nullopt}},
      {R"({"kind":"VerlaneDongle","id":"V","extra":1})", {SerialDeviceKind::VerlaneDongle, "V"}},
      {R"(["Fennick2Dongle",null])", {SerialDeviceKind::Fennick2Dongle, std::nullopt}},
      {R"(["FennickLeft","F1"])", {SerialDeviceKind::FennickLeft, "F1"}},
  };
  for (const auto& a : accepted) {
    auto read = read_firmware_installer_target(json::parse(a.json));
    // Stops at the first refused row, since there is no value to compare after a failure.
    ASSERT_TRUE(read.ok()) << a.json << ": " << read.error().message;
    EXPECT_EQ(read.value(), a.target) << a.json;
  }
  struct Refused { const char* json; std::string message; };
  // An object may leave out its id, but an array of one element is refused for its length.
  // Position decides the meaning in an array: in ["D1","Fennick2Dongle"] the first element is read
  // as the kind, so the message is about an unknown variant and not about the id.
  const Refused refused[] = {
      {R"("Fennick2Dongle")", R"(invalid type: string "Fennick2Dongle", expected struct FirmwareInstallerTarget)"},
      {R"(["Fennick2Dongle"])", "invalid length 1, expected struct FirmwareInstallerTarget with 2 elements"},
      {"[]", "invalid length 0, expected struct FirmwareInstallerTarget with 2 elements"},
      {R"(["Fennick2Dongle","D1",3])", "invalid length 3, expected fewer elements in array"},
      {R"(["D1","Fennick2Dongle"])", "unknown variant `D1`, expected one of `FennickDongle`, `FennickLeft`, "
                                     "`FennickRight`, `VerlaneDongle`, `VerlaneLeft`, `VerlaneRight`, "
                                     "`Fennick2Dongle`, `Fennick2Left`, `Fennick2Right`, `OrbiskCamera`, "
                                     "`OrbiskDongle`, `OrbiskTracker`"},
      {"null", "invalid type: null, expected struct FirmwareInstallerTarget"},
      {R"({"id":"D1"})", "missing field `kind`"},
      {R"({"kind":"Dongle"})", "unknown variant `Dongle`, expected one of `FennickDongle`, `FennickLeft`, "
                               "`FennickRight`, `VerlaneDongle`, `VerlaneLeft`, `VerlaneRight`, `Fennick2Dongle`, "
                               "`Fennick2Left`, `Fennick2Right`, `OrbiskCamera`, `OrbiskDongle`, `OrbiskTracker`"},
      {R"({"kind":"FennickDongle","id":5})", "invalid type: integer `5`, expected a string"},
  };
  for (const auto& r : refused) {
    auto read = read_firmware_installer_target(json::parse(r.json));
    ASSERT_FALSE(read.ok()) << r.json;
    EXPECT_EQ(read.error().message, r.message);
  }
}

TEST(InstallerJson, DebugFormEscapesTheId) {
  EXPECT_EQ(debug_form(FirmwareInstallerTarget{SerialDeviceKind::OrbiskCamera, std::nullopt}),
            "FirmwareInstallerTarget { kind: OrbiskCamera, id: None }");
  // The expected text is a raw string: the newline in the id must come out as a backslash and an
  // n, and the quote with a backslash before it.
  EXPECT_EQ(debug_form(FirmwareInstallerTarget{SerialDeviceKind::FennickDongle, "a\"b\n"}),
            R"(FirmwareInstallerTarget { kind: FennickDongle, id: Some("a\"b\n") })");
}

// The descriptions the front end's bindings are made from name what the JSON forms write.
TEST(InstallerJson, TypeDescriptionsMatchTheJsonForms) {
  ts_bindings::TypeRegistry registry;
  // Describing the target also registers the type of its kind field, which is why one call leaves
  // two entries.
  const auto reference = ts_bindings::describe_named(registry, "FirmwareInstallerTarget");
  ASSERT_EQ(registry.entries().size(), 2u);  // the target and its kind
  const ts_bindings::NamedType* target = registry.find(reference.identity);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->location, "src/serial_device/firmware_installer");
  // A written value supplies the expected names. boost::json keeps keys in the order they were
  // inserted, so entry i of the object can be matched with field i of the description.
  const json::object written_target =
      json::value_from(FirmwareInstallerTarget{SerialDeviceKind::FennickDongle, std::nullopt}).as_object();
  ASSERT_EQ(target->fields.size(), written_target.size());
  for (std::size_t i = 0; i < target->fields.size(); ++i) {
    EXPECT_EQ(target->fields[i].name, (written_target.begin() + static_cast<std::ptrdiff_t>(i))->key());
  }
  EXPECT_EQ(target->fields[1].type.kind, ts_bindings::TypeDescription::Kind::Nullable);

  const ts_bindings::NamedType* kind = registry.find(target->fields[0].type.identity);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->form, ts_bindings::NamedType::Form::Enum);
  // Variants are compared by index, so the description must list them in the order of enum_values
  // as well as with the same names.
  constexpr auto kinds = config_entity::enum_values<SerialDeviceKind>();
  ASSERT_EQ(kind->variants.size(), kinds.size());
  for (std::size_t i = 0; i < kind->variants.size(); ++i) {
    EXPECT_EQ(kind->variants[i].name, communicator::serial_device_kind_name(kinds[i]));
    EXPECT_TRUE(kind->variants[i].fields.empty());
  }

  // Describing a registered type again must give an equal reference and add no entry.
  EXPECT_EQ(ts_bindings::describe_named(registry, "FirmwareInstallerTarget"), reference);
  EXPECT_EQ(registry.entries().size(), 2u);
}

// The records fit the rows of the two commands that carry them: the argument is read and
// logged in its debug form, the state answered as JSON.
std::optional<FirmwareInstallerTarget> g_installed;
// Stores its argument before it completes. The test reads g_installed after call() has received
// the answer, so the write comes first.
boost::asio::awaitable<prelude::Result<void>> install(FirmwareInstallerTarget target) {
  g_installed = target;
  co_return prelude::Result<void>{};
}
boost::asio::awaitable<FirmwareInstallerState> get_state() {
  co_return FirmwareInstallerState{FirmwareInstallerTarget{SerialDeviceKind::FennickLeft, "L"},
                                   FirmwareUpdaterMode::Finishing, 100};
}

// Needs a started runtime, otherwise nothing runs the spawned binding and get() keeps waiting. The
// responder's lambda refers to the local promise, which stays in place because this function does
// not return before the answer is set. A second answer would make set_value throw.
command::Answer call(const command::Binding& binding, const char* arguments) {
  std::promise<command::Answer> answer;
  const std::string name(binding.spec->name);
  command::CommandCall call{name, json::parse(arguments), "main", nullptr,
                            command::Responder(name, [&](command::Answer a) { answer.set_value(std::move(a)); })};
  prelude::spawn(binding.run_async(std::move(call)));
  return answer.get_future().get();
}

TEST(InstallerJson, FitsTheInstallerCommands) {
  test_support::install_logger_once();
  prelude::start_runtime();
  test_support::LogCapture log;
  const auto installing = command::bind_async("device_install_firmware", &install);
  // A command that succeeds without a value answers with the JSON text null.
  EXPECT_EQ(call(installing, R"({"target":{"kind":"Fennick2Dongle","id":"D1"}})"), (command::Answer{true, "null"}));
  EXPECT_EQ(g_installed, (FirmwareInstallerTarget{SerialDeviceKind::Fennick2Dongle, "D1"}));
  EXPECT_NE(log.text().find(R"(device_install_firmware (target: FirmwareInstallerTarget { kind: Fennick2Dongle, id: Some("D1") }))"),
            std::string::npos) << log.text();
  // A bare string is no target, so the argument is refused. Just the reader's part of the message
  // is searched for, which leaves the text around it free to differ.
  const auto refused = call(installing, R"({"target":"Fennick2Dongle"})");
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.json.find("expected struct FirmwareInstallerTarget"), std::string::npos) << refused.json;

  // get_state takes no parameters, so an empty argument object is enough.
  const auto polling = command::bind_async("device_get_firmware_installer_state", &get_state);
  EXPECT_EQ(call(polling, "{}"),
            (command::Answer{true, R"({"target":{"kind":"FennickLeft","id":"L"},"mode":"Finishing","progress":100,"error":null})"}));
}

}  // namespace
}  // namespace tessaron::serial_device::firmware_installer
