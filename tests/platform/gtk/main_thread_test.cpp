/*
 * Checks that on_main carries a call from a worker to the thread running the GLib loop and brings
 * its result back, and that the notifier refuses to send from the main thread.
 */
#include "platform/gtk/main_thread.hpp"

#include <thread>

#include <gtest/gtest.h>

#include "platform/gtk/libnotify_notifier.hpp"

namespace tessaron::platform::gtk {
namespace {

TEST(MainThread, CallsFromOtherThreadsRunOnTheMainLoop) {
  mark_main_thread();
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::thread::id ran_on;
  int answer = 0;
  std::thread worker([&] {
    answer = on_main([&] {
      ran_on = std::this_thread::get_id();
      return 42;
    });
    // Sent after the first call has returned, so the loop cannot quit before the answer is there.
    on_main([loop] { g_main_loop_quit(loop); });
  });
  g_main_loop_run(loop);
  // The worker writes answer, so it has to be joined before the value is read.
  worker.join();
  g_main_loop_unref(loop);
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_EQ(on_main([] { return 7; }), 7);  // on the main thread itself: at once
}

TEST(MainThread, NotificationsAreRefusedOnTheMainThread) {
  mark_main_thread();
  LibnotifyNotifier notifier;
  auto sent = notifier.notify("Tessaron", "text");
  ASSERT_FALSE(sent.ok());
  EXPECT_EQ(sent.error().message, "notifications are not sent from the main thread");
}

}  // namespace
}  // namespace tessaron::platform::gtk
