/*
 * Sends notifications through one replaceable notifier, by default a libnotify one made on first
 * use. A sender copies the shared pointer under the mutex and shows outside it, so a blocked
 * daemon does not hold up set_notifier. A notifier replaced meanwhile lives until that call
 * returns.
 */
#include "app/notification/notification.hpp"

#include <libnotify/notify.h>

#include <mutex>

#include "app_log/log.hpp"

namespace tessaron::app::notification {
namespace {

class LibnotifyNotifier final : public Notifier {
 public:
  prelude::Result<void> show(const std::string& title, const std::string& body) override {
    // libnotify starts with the first notification, and a failed start is tried again at the next
    // one.
    if (!notify_is_initted() && !notify_init("Tessaron")) return prelude::Error{"libnotify could not start"};
    NotifyNotification* note = notify_notification_new(title.c_str(), body.c_str(), nullptr);
    GError* error = nullptr;
    const bool shown = notify_notification_show(note, &error);
    g_object_unref(note);
    if (shown) return {};
    prelude::Error failure{error ? error->message : "notification not shown"};
    if (error) g_error_free(error);
    return failure;
  }
};

std::mutex g_mutex;
// Returns the shared pointer itself by reference, so callers hold g_mutex while they read or
// replace it.
std::shared_ptr<Notifier>& current() {
  static std::shared_ptr<Notifier> notifier = std::make_shared<LibnotifyNotifier>();
  return notifier;
}

}  // namespace

void set_notifier(std::shared_ptr<Notifier> notifier) {
  std::lock_guard lock(g_mutex);
  current() = std::move(notifier);
}

void send_notification(const std::string& title, const std::string& body) {
  std::shared_ptr<Notifier> notifier;
  {
    std::lock_guard lock(g_mutex);
    notifier = current();
  }
  if (auto shown = notifier->show(title, body); !shown) {
    app_log::warn("tessaron::app::notification", "Failed to send notification (title: \"{}\" body: \"{}\") : {}",
                  title, body, shown.error().message);
  }
}

}  // namespace tessaron::app::notification
