#pragma once
// Notifications through libnotify; refused on the main thread (see Notifier).
#include "platform/notifier.hpp"

namespace tessaron::platform::gtk {

class LibnotifyNotifier final : public Notifier {
 public:
  prelude::Result<void> notify(const std::string& title, const std::string& body) override;
};

}  // namespace tessaron::platform::gtk
