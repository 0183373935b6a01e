/*
 * Sends calls by name through the dispatcher, bound to the program's own commands, and checks
 * whether a call is taken, what it answers and what it logs. A taken call has its arguments
 * converted first; if that fails, the answer is an error text and no entry line is written. Most
 * tests let the harness run the main thread and wait on an answer slot, while one builds the call
 * by hand to look at the moment in between. The harness's handle stands for the running program:
 * its key-value store, version and failure switches are set by the tests and read by the commands.
 */
#include "command/core/dispatcher.hpp"

#include <gtest/gtest.h>

#include "command/app_commands.hpp"
#include "harness.hpp"

namespace tessaron::command {
namespace {

using testing::failed;
using testing::Harness;
using testing::ok;

struct DispatcherTest : ::testing::Test {
  Harness harness{app_command_bindings()};
};

// Names are matched whole: a capital letter, a trailing blank or a missing ending is enough to
// miss. The device names miss because this harness binds the app table alone.
TEST_F(DispatcherTest, NamesOutsideTheBoundTableAreNotTaken) {
  for (const char* name : {"Is_debug_build", "is_debug_build ", "is_debug", "plugin:window|show",
                           "device_select_device_id", "fennick2_set_name"}) {
    auto [taken, slot] = harness.send(name, boost::json::parse("{}"));
    EXPECT_FALSE(taken) << name;
    // A call that is not taken must leave its responder unused, so that whoever sent it can still
    // answer it.
    EXPECT_EQ(slot->count(), 0u) << name;
  }
}

TEST_F(DispatcherTest, SynchronousCommandsRunOnTheMainThread) {
  // The slot is shared with the responder's callback, so it stays valid for as long as either side
  // holds it.
  auto slot = std::make_shared<testing::AnswerSlot>();
  CommandCall call{"is_debug_build", boost::json::value(nullptr), "main", harness.handle,
                   Responder("is_debug_build", [slot](Answer a) { slot->set(std::move(a)); })};
  ASSERT_TRUE(harness.dispatcher.handle_invoke(call));
  EXPECT_EQ(slot->count(), 0u);  // nothing ran before the main thread did
  // Exactly one task was queued by the call, and running it produces the answer.
  EXPECT_EQ(harness.main_thread.run_all(), 1u);
  EXPECT_EQ(slot->wait(), ok("false"));
}

TEST_F(DispatcherTest, AnswersErrorTextsAndEntryLines) {
  struct Case {
    const char* name;
    const char* args;
    Answer answer;
    const char* log_has;      // part of the log, or empty
    const char* log_lacks;    // must not appear
  };
  // The order of the rows matters near the end: "Patch" is stored, the misspelt "patch" is refused
  // without touching it, and get_updater_target then still answers "Patch". Unknown keys such as
  // extra are ignored, and an array payload fails just like a missing key. The log commands write
  // their body in place of an entry line, with the text after a line break indented by four
  // blanks.
  const Case cases[] = {
      {"is_debug_build", "{}", ok("false"), "INFO  tessaron::command] is_debug_build ()\n", ""},
      {"notification_close", R"({"id":"a\"b","extra":1})", ok("null"),
       R"(tessaron::command] notification_close (id: "a\"b"))", ""},
      {"notification_close", "{}",
       failed(R"("invalid args `id` for command `notification_close`: command notification_close missing required key id")"),
       "", "notification_close ("},
      {"notification_close", "[\"x\"]",
       failed(R"("invalid args `id` for command `notification_close`: command notification_close missing required key id")"),
       "", "notification_close ("},
      {"notification_close", R"({"id":5})",
       failed(R"("invalid args `id` for command `notification_close`: invalid type: integer `5`, expected a string")"),
       "", "notification_close ("},
      {"log_warn", R"({"body":""})", ok("null"), "WARN  tessaron::command] <From WebView> \n", "log_warn ("},
      {"log_error", R"({"body":"a\nb"})", ok("null"), "ERROR tessaron::command] <From WebView> a\n    b\n", "log_error ("},
      {"log_info", R"({"body":"\"q\""})", ok("null"), "INFO  tessaron::command] <From WebView> \"q\"\n", "log_info ("},
      {"set_updater_target", R"({"target":"Patch"})", ok("null"),
       R"(set_updater_target (handle: "[REDACTED]", target: Patch))", ""},
      {"set_updater_target", R"({"target":"patch"})",
       failed(R"("invalid args `target` for command `set_updater_target`: unknown variant `patch`, expected one of `Patch`, `All`, `Beta`")"),
       "", "set_updater_target ("},
      {"get_updater_target", "{}", ok("\"Patch\""), R"(get_updater_target (handle: "[REDACTED]"))", ""},
      {"is_beta", "{}", ok("false"), R"(is_beta (handle: "[REDACTED]"))", ""},
  };
  for (const auto& c : cases) {
    auto traced = harness.invoke_traced(c.name, c.args);
    EXPECT_EQ(traced.answer, c.answer) << c.name << " " << c.args;
    // An empty text starts with its terminating zero, so the test is false and the check is
    // skipped for that row.
    if (*c.log_has) { EXPECT_NE(traced.log.find(c.log_has), std::string::npos) << c.name << "\n" << traced.log; }
    if (*c.log_lacks) { EXPECT_EQ(traced.log.find(c.log_lacks), std::string::npos) << c.name << "\n" << traced.log; }
  }
}

TEST_F(DispatcherTest, BytesPayloadFailsAtTheFirstValueParameter) {
  // The command is still taken: the payload's kind matters only once a parameter has to be read
  // from it.
  auto [taken, slot] = harness.send("notification_close", BytesPayload{{1, 2, 3}});
  ASSERT_TRUE(taken);
  EXPECT_EQ(slot->wait(),
            failed(R"("invalid args `id` for command `notification_close`: command notification_close expected a value for key id but the IPC call used a bytes payload")"));
  // A command without value parameters runs normally with such a payload.
  auto [taken2, slot2] = harness.send("is_debug_build", BytesPayload{{1}});
  ASSERT_TRUE(taken2);
  EXPECT_EQ(slot2->wait(), ok("false"));
}

// All sixteen calls are sent before the first wait, so their answers can't lean on the test taking
// them one by one.
TEST_F(DispatcherTest, ConcurrentCallsOfOneCommandEachGetOneAnswer) {
  std::vector<std::shared_ptr<testing::AnswerSlot>> slots;
  for (int i = 0; i < 16; ++i) {
    auto [taken, slot] = harness.send("log_info", boost::json::parse(R"({"body":"x"})"));
    ASSERT_TRUE(taken);
    slots.push_back(slot);
  }
  for (auto& slot : slots) {
    EXPECT_EQ(slot->wait(), ok("null"));
    // wait returns with an answer, but wouldn't show a second one; the count does.
    EXPECT_EQ(slot->count(), 1u);
  }
}

TEST_F(DispatcherTest, UpdaterChannelIsStoredAndReadBack) {
  auto& store = harness.handle->store;
  // Only an exact variant name is accepted from the store. A text in the wrong case, a number and
  // a null each fall back to "All", as does the missing key checked first.
  const std::pair<boost::json::value, const char*> stored[] = {
      {boost::json::value("beta"), "\"All\""}, {boost::json::value(2), "\"All\""},
      {boost::json::value(nullptr), "\"All\""}, {boost::json::value("Beta"), "\"Beta\""},
  };
  EXPECT_EQ(harness.invoke("get_updater_target"), ok("\"All\""));
  for (const auto& [value, answer] : stored) {
    store["c"] = value;
    EXPECT_EQ(harness.invoke("get_updater_target"), ok(answer));
  }
  // A variant without content may also be sent as an object with a null in it. It is stored in the
  // short form, as the plain text "Patch".
  EXPECT_EQ(harness.invoke("set_updater_target", R"({"target":{"Patch":null}})"), ok("null"));
  EXPECT_EQ(store["c"], boost::json::value("Patch"));

  // A failed save is reported in the log and not to the caller, who still gets a null answer.
  harness.handle->fail_save = true;
  auto traced = harness.invoke_traced("set_updater_target", R"({"target":"Beta"})");
  EXPECT_EQ(traced.answer, ok("null"));
  EXPECT_NE(traced.log.find("WARN  tessaron::prelude::error] "), std::string::npos) << traced.log;
  EXPECT_NE(traced.log.find(" | disk full"), std::string::npos) << traced.log;
}

TEST_F(DispatcherTest, BetaFollowsThePreReleasePart) {
  // The word must stand in the pre-release part and in lower case. What follows a plus sign is
  // build metadata, so "1.7.0-rc+beta" has the pre-release part "rc" and answers false.
  const std::pair<const char*, const char*> cases[] = {
      {"1.7.0-beta.2", "true"}, {"1.7.0", "false"}, {"1.7.0-rc.1", "false"},
      {"1.7.0-Beta.1", "false"}, {"1.7.0+beta", "false"}, {"1.7.0-rc+beta", "false"},
  };
  for (auto [version, answer] : cases) {
    // The version is changed on the live handle, so the command has to read it on each call.
    harness.handle->version = version;
    EXPECT_EQ(harness.invoke("is_beta"), ok(answer)) << version;
  }
}

}  // namespace
}  // namespace tessaron::command
