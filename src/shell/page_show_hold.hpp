#pragma once
// Keeps a hidden start hidden. The page asks its window to show itself as soon as it
// has loaded; after a start with "--hidden" that request is held back until the user
// has asked for the window once (tray "Open Tessaron", a second launch).
#include <atomic>

namespace tessaron::shell {

class PageShowHold {
 public:
  // A hidden start: the page's show requests are held back from now on.
  void hold() { held_.store(true); }
  // The user asked for the window: show requests work again, for good.
  void release() { held_.store(false); }
  bool holds() const { return held_.load(); }

 private:
  std::atomic<bool> held_{false};
};

}  // namespace tessaron::shell
