/*
 * Checks the state the application shares: its starting values, the flags that code can wait on,
 * resource path joining, theme and language updates, the JSON form, and the tracker list. Tests of
 * update_app_state build their own lock around a fresh AppContext. The tests that go through
 * app_context() change one value that lives as long as the process, so they either put back what
 * they set or leave it for whatever runs later.
 */
#include "app/context/context.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json/serialize.hpp>

#include "app/context/vr_trackers.hpp"

namespace tessaron::app::context {
namespace {

TEST(AppContext, StartsDarkEnglishWithEmptyPathsAndNoFlags) {
  const AppContext fresh;
  EXPECT_EQ(fresh.color_theme, ColorTheme::Dark);
  EXPECT_EQ(fresh.lang, Lang::EnUS);
  EXPECT_EQ(fresh.config_path, std::nullopt);
  EXPECT_TRUE(fresh.resource_dir.empty());
  EXPECT_TRUE(fresh.log_path.empty());
  EXPECT_FALSE(fresh.is_initialized || fresh.is_config_ready || fresh.is_webview_activated || fresh.is_main_window_open ||
               fresh.is_fatal_error);
  EXPECT_EQ(fresh.main_window_config.label, "main");
  EXPECT_EQ(fresh.main_window_config.url, "index.html");
  EXPECT_EQ(fresh.main_window_config.size, (WindowSize{800, 600}));
}

TEST(AppContext, ProcessWideValueIsOneAndItsReadersAndWaitersSeeItsFlags) {
  // The handles are compared by address: two calls must give the same object, or a flag set
  // through one would be missed by readers of the other.
  const SharedAppContext kept = app_context();
  EXPECT_EQ(kept.get(), app_context().get());
  boost::asio::io_context io;
  bool woke = false;
  boost::asio::co_spawn(
      io,
      [&]() -> boost::asio::awaitable<void> {
        // The condition needs both flags, so one change alone must wake the coroutine, find the
        // condition still false and put it back to waiting.
        co_await start_flags_changed().wait_until([] { return is_app_initialized() && is_config_ready(); });
        woke = true;
      },
      boost::asio::detached);
  // An io_context that has run out of work is stopped, and poll() then does nothing until
  // restart(), hence the pair before each check. This first pass takes the coroutine to its wait
  // before either flag is marked here.
  io.restart();
  io.poll();
  mark_app_initialized();
  io.restart();
  io.poll();
  EXPECT_TRUE(is_app_initialized());
  EXPECT_FALSE(woke);  // woken, but the configuration is not ready yet
  mark_config_ready();
  io.restart();
  io.poll();
  EXPECT_TRUE(is_config_ready());
  EXPECT_TRUE(woke);
  mark_fatal_error();
  mark_fatal_error();  // again: changes nothing
  EXPECT_TRUE(kept->read()->is_fatal_error);
}

TEST(ResolveResourcePath, JoinsLikePosixPaths) {
  // Before the folder is known, the result is the given path itself.
  EXPECT_EQ(resolve_resource_path("usb_driver/installer"), std::filesystem::path("usb_driver/installer"));

  struct Case { std::string dir; std::string_view path; std::string expected; };
  // The rows cover a plain join, a folder that already ends in a slash (not doubled), an absolute
  // path (replaces the folder) and an empty path (the folder with a slash added).
  const Case cases[] = {
      {"/opt/tessaron/resources", "usb_driver/installer", "/opt/tessaron/resources/usb_driver/installer"},
      {"/opt/tessaron/resources/", "firmware/a.bin", "/opt/tessaron/resources/firmware/a.bin"},
      {"/opt/tessaron/resources", "/etc/udev/rules.d/x.rules", "/etc/udev/rules.d/x.rules"},
      {"/opt/tessaron/resources", "", "/opt/tessaron/resources/"},
  };
  for (const auto& c : cases) {
    // The write guard is a temporary and ends with this statement, so the lock is free again when
    // resolve_resource_path looks up the folder.
    app_context()->write()->resource_dir = c.dir;
    EXPECT_EQ(resolve_resource_path(c.path).string(), c.expected) << c.dir << " + " << c.path;
  }
  // Puts the shared folder back to empty, the state that the first check of this test relies on.
  app_context()->write()->resource_dir.clear();
}

TEST(UpdateAppState, AppliesWindowEffectsOnlyWhenTheThemeChanges) {
  prelude::RwLocked<AppContext> context;
  std::vector<ColorTheme> applied;
  auto apply = [&](ColorTheme theme) { applied.push_back(theme); };
  struct Step { AppState resolved; std::vector<ColorTheme> applied_after; };
  // The list of applied themes grows across the steps: Light is added at the third, the fourth
  // repeats it and adds nothing, and the return to Dark at the fifth adds a second entry.
  const Step steps[] = {
      {{ColorTheme::Dark, Lang::EnUS}, {}},  // starts Dark: nothing to re-apply
      {{ColorTheme::Dark, Lang::JaJP}, {}},  // a language change alone
      {{ColorTheme::Light, Lang::JaJP}, {ColorTheme::Light}},
      {{ColorTheme::Light, Lang::JaJP}, {ColorTheme::Light}},
      {{ColorTheme::Dark, Lang::EnUS}, {ColorTheme::Light, ColorTheme::Dark}},
  };
  for (const auto& step : steps) {
    update_app_state(context, step.resolved, apply);
    EXPECT_EQ(applied, step.applied_after);
    // This read guard ends with the loop body, before the next step needs the write lock.
    auto ctx = context.read();
    EXPECT_EQ((AppState{ctx->color_theme, ctx->lang}), step.resolved);
  }
}

TEST(UpdateAppState, WindowEffectsRunAfterTheLockIsReleased) {
  prelude::RwLocked<AppContext> context;
  bool could_write = false;
  update_app_state(context, {ColorTheme::Light, Lang::EnUS}, [&](ColorTheme) {
    could_write = true;
    context.write()->is_main_window_open = true;  // would deadlock under the lock
  });
  EXPECT_TRUE(could_write);
}

TEST(AppStateJson, NamesAndKeyOrder) {
  EXPECT_EQ(boost::json::serialize(boost::json::value_from(AppState{ColorTheme::Dark, Lang::EnUS})),
            R"({"color_theme":"Dark","lang":"EnUS"})");
  EXPECT_EQ(boost::json::serialize(boost::json::value_from(AppState{ColorTheme::Light, Lang::JaJP})),
            R"({"color_theme":"Light","lang":"JaJP"})");
  // The numbers are fixed as well as the names, so reordering the enumerators fails here even
  // though the JSON stays the same.
  EXPECT_EQ(static_cast<int>(ColorTheme::Light), 0);
  EXPECT_EQ(static_cast<int>(ColorTheme::Dark), 1);
  EXPECT_EQ(static_cast<int>(Lang::EnUS), 0);
  EXPECT_EQ(static_cast<int>(Lang::JaJP), 1);
}

TEST(VrTrackers, NewListIsEmptyUnrequestedAndStampedAtCreation) {
  auto before = std::chrono::steady_clock::now();
  SharedVrTrackers list = new_vr_tracker_list();
  auto after = std::chrono::steady_clock::now();
  auto l = list->read();
  EXPECT_TRUE(l->trackers.empty());
  EXPECT_FALSE(l->requested);
  // The bounds include equality because two readings of the steady clock may give the same tick.
  EXPECT_LE(before, l->updated_at);
  EXPECT_LE(l->updated_at, after);
  EXPECT_EQ(vr_trackers().get(), vr_trackers().get());
}

TEST(VrTrackers, TrackerJson) {
  EXPECT_EQ(boost::json::serialize(boost::json::value_from(VrTracker{"LHR-1234", "Vive Tracker 3.0"})),
            R"({"id":"LHR-1234","model_number":"Vive Tracker 3.0"})");
}

}  // namespace
}  // namespace tessaron::app::context
