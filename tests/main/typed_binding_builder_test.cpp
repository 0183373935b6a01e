/*
 * Checks that a builder made around a shared dispatcher gives the command signatures in table
 * order, hands out the same dispatcher, and collects command and event types in a single registry.
 * The fixture makes a new builder for each test from the executor and dispatcher it holds. Work
 * posted to that executor runs inline, so no main loop is needed.
 */
#include "main/typed_binding_builder.hpp"

#include <gtest/gtest.h>

#include "config_entity/type_description.hpp"
#include "config_entity/v27/app_config.hpp"
#include "command/core/command_table.hpp"

namespace tessaron::main {
namespace {

// post returns after the work has finished, on the thread that called it, so a caller sees the
// effects at once.
class InlineExecutor final : public command::MainThreadExecutor {
 public:
  void post(std::function<void()> work) override { work(); }
};

class TypedBindings : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = make_typed_binding_builder(dispatcher);
    ASSERT_TRUE(made.ok()) << made.error().message;
    builder = std::move(made).value();
  }

  // Has to stay above the dispatcher, whose initialiser uses it; members are built in this order
  // and destroyed in reverse.
  InlineExecutor main_thread;
  std::shared_ptr<command::Dispatcher> dispatcher =
      std::make_shared<command::Dispatcher>(main_thread, std::vector<command::Binding>{});
  TypedBindingBuilder builder;
};

TEST_F(TypedBindings, HoldsOneSignaturePerCommandInTableOrder) {
  const auto table = command::command_table();
  const auto& signatures = builder.signatures();
  // Adding or removing a command changes this count. ASSERT ends the test here, before the loop
  // indexes the table by the signatures' size.
  ASSERT_EQ(signatures.size(), 155u);
  std::vector<std::string_view> sync;
  for (std::size_t i = 0; i < signatures.size(); ++i) {
    EXPECT_EQ(signatures[i].name, table[i].name) << i;
    if (!signatures[i].is_async) sync.push_back(signatures[i].name);
  }
  // A command missing from this list must be marked async.
  EXPECT_EQ(sync, (std::vector<std::string_view>{"is_debug_build", "get_updater_target", "set_updater_target",
                                                 "mark_news_as_read", "is_beta", "confirm_beta"}));
}

TEST_F(TypedBindings, SharesTheOneDispatcherWithTheShell) {
  EXPECT_EQ(builder.command_handler(), dispatcher);
  // A further stored copy of the handle would make this 3.
  EXPECT_EQ(dispatcher.use_count(), 2);  // the test's handle and the builder's
}

TEST_F(TypedBindings, OneTypeCollectionHoldsCommandAndEventTypes) {
  const auto& types = builder.types();
  config_entity::TypeRegistry schema;
  const auto app_config = config_entity::describe_type<config_entity::v27::AppConfig>(schema);
  EXPECT_NE(types.find(app_config.identity), nullptr);

  std::vector<std::string> names;
  for (const auto& entry : builder.events().entries()) {
    names.push_back(entry.name);
    EXPECT_NE(types.find(entry.payload.identity), nullptr) << entry.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"device-state-server-connection-event", "app-path-error-event",
                                             "fatal-error-event", "app-config", "app-update-event",
                                             "config-downgrade-alert-event", "restart-request-event", "beta-event",
                                             "app-state", "config-save-error-event"}));
  // Index 3 is "app-config" in the list above. Its payload must equal the description made in the
  // separate registry.
  EXPECT_EQ(builder.events().entries()[3].payload, app_config);

  // The command types are all still there beside the events' own.
  ts_bindings::TypeRegistry commands_only;
  (void)ts_bindings::collect_command_signatures(commands_only);
  for (const auto& [identity, entry] : commands_only.entries()) EXPECT_TRUE(types.contains(identity)) << identity.name;
  // Strictly greater, so the events must bring at least one type that no command uses.
  EXPECT_GT(types.entries().size(), commands_only.entries().size());
}

}  // namespace
}  // namespace tessaron::main
