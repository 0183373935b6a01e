// The page's activation report against the process-wide application context.
#include <gtest/gtest.h>

#include "app/context/context.hpp"
#include "command/command_bindings.hpp"
#include "command/harness.hpp"
#include "main/context_port.hpp"
#include "support/eventually.hpp"

namespace tessaron::main {
namespace {

using app::context::app_context;
using test_support::eventually;

TEST(WebviewActivation, WaitsForTheConfigPathThenMarksThePageActivatedAndAlertsOfADowngrade) {
  command::testing::TempDir dir;
  command::testing::write_file(dir.path() / "resources/updater.json", R"({"host":""})");  // no update server
  // The leading 28 ahead of an empty object sets up the downgrade alert expected at the end.
  command::testing::write_file(dir.path() / "config", "28\n{}");
  command::install_app_context(process_context_port());
  app_context()->write()->resource_dir = dir.path() / "resources";
  // The context is shared by the whole process, so a path left by an earlier test would take away
  // the wait checked below.
  ASSERT_FALSE(app_context()->read()->config_path);

  command::testing::Harness harness{command::bound_commands()};
  // The command answers null although no path is set; the waiting goes on behind the reply.
  EXPECT_EQ(harness.invoke("notify_webview_activated"), command::testing::ok("null"));
  // The flag has to stay false for the full 200 ms.
  EXPECT_FALSE(eventually([] { return app_context()->read()->is_webview_activated; }, std::chrono::milliseconds(200)));

  app_context()->write()->config_path = dir.path() / "config";
  EXPECT_TRUE(eventually([] { return app_context()->read()->is_webview_activated; }));
  auto& handle = *harness.handle;
  EXPECT_TRUE(eventually([&] {
    // Events are polled under the handle's mutex, and separately from the flag, since the alert
    // may arrive later.
    std::lock_guard lock(handle.mutex);
    return !handle.events.empty();
  }));
  std::lock_guard lock(handle.mutex);
  const std::pair<std::string, boost::json::value> alert{"config-downgrade-alert-event", true};
  EXPECT_EQ(handle.events, std::vector{alert});
}

}  // namespace
}  // namespace tessaron::main
