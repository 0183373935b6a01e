#pragma once
// Windows as GTK top-levels holding a WebKit web view that loads the bridge's page.
// Each window gets its own bridge key, injected by a user script before the page's
// scripts run and only into pages of the bridge's own address.
#include <functional>
#include <map>
#include <string>

#include "bridge/key_ring.hpp"
#include "platform/desktop_toolkit.hpp"

typedef struct _GtkWidget GtkWidget;

namespace tessaron::platform::gtk {

class GtkWindows final : public DesktopWindows {
 public:
  // on_last_closed runs on the main thread when the last window has been destroyed.
  GtkWindows(bridge::KeyRing& keys, std::function<void()> on_last_closed);
  void set_base_url(std::string base_url) override { base_url_ = std::move(base_url); }

  prelude::Result<void> create(const app::context::WindowConfig& settings) override;
  bool exists(std::string_view label) override;
  prelude::Result<void> apply(std::string_view label, WindowOp op) override;
  prelude::Result<bool> is_maximized(std::string_view label) override;

 private:
  struct Entry {
    GtkWidget* window;
    std::string key;
  };
  prelude::Result<void> create_on_main(const app::context::WindowConfig& settings);
  void forget(const std::string& label);

  bridge::KeyRing& keys_;
  std::string base_url_;
  std::function<void()> on_last_closed_;
  const bool composited_;  // whether web views composite their layers (on a GPU)
  std::map<std::string, Entry, std::less<>> windows_;  // main thread only
};

}  // namespace tessaron::platform::gtk
