/*
 * Shows one desktop notification per call, starting libnotify on first use.
 */
#include "platform/gtk/libnotify_notifier.hpp"

#include <libnotify/notify.h>

#include <mutex>

#include "platform/gtk/main_thread.hpp"

namespace tessaron::platform::gtk {

prelude::Result<void> LibnotifyNotifier::notify(const std::string& title, const std::string& body) {
  // Showing waits for the notification server's reply, which would stall the windows on the main
  // thread.
  if (is_main_thread()) return prelude::make_error("notifications are not sent from the main thread");
  static std::once_flag once;
  static bool initialised = false;
  // Runs once even with concurrent callers; a failed start is remembered and not tried again.
  std::call_once(once, [] { initialised = notify_init("Tessaron"); });
  if (!initialised) return prelude::make_error("the notification library could not start");
  NotifyNotification* notification = notify_notification_new(title.c_str(), body.c_str(), nullptr);
  GError* error = nullptr;
  bool shown = notify_notification_show(notification, &error);
  g_object_unref(notification);
  if (!shown) {
    // Copies the text before g_clear_error frees it.
    std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return prelude::make_error("cannot show the notification: {}", message);
  }
  return {};
}

}  // namespace tessaron::platform::gtk
