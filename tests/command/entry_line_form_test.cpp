// How each module's entry lines write a text argument: the device families' plainly and
// without control characters, the program's own commands in debug form.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/core/binding.hpp"
#include "harness.hpp"

namespace tessaron::command {
namespace {

using testing::ok;

// The handlers do nothing, so the log lines depend on the binding alone. Being coroutines, they
// need the co_return even with an empty body.
asio::awaitable<void> takes_two_texts(std::string, std::string) { co_return; }
asio::awaitable<void> takes_one_text(std::string) { co_return; }

TEST(EntryLineForm, TextsArePlainForTheDeviceFamiliesOnly) {
  using serial_device::communicator::DeviceKind;
  struct Case { CommandModule module; bool plain; };
  for (const Case& c : {Case{CommandModule::App, false}, {CommandModule::Device, false},
                        {family_module(DeviceKind::Fennick), true}, {family_module(DeviceKind::Verlane), true},
                        {family_module(DeviceKind::Fennick2), true}, {family_module(DeviceKind::Orbisk), true}}) {
    EXPECT_EQ(writes_plain_texts(c.module), c.plain) << static_cast<int>(c.module);
  }
}

TEST(EntryLineForm, EachModuleWritesItsRowsTextsInItsForm) {
  testing::Harness harness{std::vector<Binding>{
      bind_async("notification_close", &takes_one_text), bind_async("fennick_set_name", &takes_two_texts),
      bind_async("verlane_set_name", &takes_two_texts), bind_async("fennick2_set_name", &takes_two_texts)}};
  struct Case { const char* command; const char* args; const char* line; };
  for (const Case& c : {
           // Debug form keeps the line break as a visible \n and escapes the quotes. The plain
           // form drops control characters and leaves quotes bare: escape, carriage return, line
           // feed and bell all vanish, and so does U+0085, which takes two bytes in UTF-8 and
           // would slip past a check of single ASCII bytes.
           Case{"notification_close", R"({"id": "a\"b\nc"})", R"(] notification_close (id: "a\"b\nc"))"},
           {"fennick_set_name", R"({"id": "D\u001b1", "name": "say \"hi\"\r\n[INFO] x\u0007"})",
            "] fennick_set_name (id: D1, name: say \"hi\"[INFO] x)\n"},
           {"verlane_set_name", R"({"id": "V1", "name": "\ta\u0085b"})", "] verlane_set_name (id: V1, name: ab)\n"},
           {"fennick2_set_name", R"({"id": "F1", "name": ""})", "] fennick2_set_name (id: F1, name: )\n"},
       }) {
    const auto traced = harness.invoke_traced(c.command, c.args);
    EXPECT_EQ(traced.answer, ok("null")) << c.command;
    EXPECT_NE(traced.log.find(c.line), std::string::npos) << c.command << "\n" << traced.log;
  }
}

}  // namespace
}  // namespace tessaron::command
