#pragma once
// Desktop notifications. The notifier is an interface so tests supply a fake; the program's
// is libnotify. Callers are never on the GTK thread: a daemon that never answers blocks.
#include <memory>
#include <string>

#include "prelude/result.hpp"

namespace tessaron::app::notification {

class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual prelude::Result<void> show(const std::string& title, const std::string& body) = 0;
};

// Replaces the process's notifier (libnotify until replaced).
void set_notifier(std::shared_ptr<Notifier> notifier);

// Shows the notification; a failure is logged at warning level and not returned.
void send_notification(const std::string& title, const std::string& body);

}  // namespace tessaron::app::notification
