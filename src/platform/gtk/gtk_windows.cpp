#include "platform/gtk/gtk_windows.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <fmt/format.h>

#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/render_node.hpp"
#include "platform/gtk/signal.hpp"

namespace tessaron::platform::gtk {
namespace {

// The script runs only in pages of the bridge's own origin: the allow-list of user
// scripts matches hosts without ports, so the origin is checked here as well. `gpu` tells the
// page whether its WebGL draws on a GPU, which WebKit does not let a page ask (it masks the
// renderer's name).
std::string bridge_script(const std::string& key, const std::string& label, const std::string& base_url, bool gpu) {
  boost::json::object bridge{{"key", key}, {"label", label}, {"gpu", gpu}};
  std::string origin = base_url.substr(0, base_url.size() - 1);  // without the closing "/"
  return fmt::format("if (window.location.origin === {}) window.__TESSARON_BRIDGE__ = Object.freeze({});",
                     boost::json::serialize(boost::json::value(origin)), boost::json::serialize(bridge));
}

// "http://127.0.0.1:PORT/" -> "http://127.0.0.1/*"
std::string host_pattern(const std::string& base_url) {
  auto host_start = base_url.find("//") + 2;
  auto port_start = base_url.find(':', host_start);
  return base_url.substr(0, port_start) + "/*";
}

void apply_transparency(GtkWidget* window) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(window, visual);
  gtk_widget_set_app_paintable(window, TRUE);
}

GtkWidget* new_web_view(const std::string& script, const std::string& origin_pattern, bool transparent,
                        bool composited) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const char* allow[] = {origin_pattern.c_str(), nullptr};
  WebKitUserScript* user_script =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);
  // The calibration videos start by themselves, with sound.
  WebKitWebsitePolicies* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content,
                                            "website-policies", policies, nullptr));
  g_object_unref(policies);
  g_object_unref(content);
  // Without a GPU, painting only the parts that change costs a fraction of compositing the
  // whole window in software on every change (the live hands and sticks change 20-60 times
  // a second); WebGL is still drawn, read back into the page.
  if (!composited) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  if (transparent) {
    // Painting only what changed lays each changed area over the view's kept pixels instead
    // of replacing them, so wherever the page is not fully opaque (its background is 97 %)
    // what was there before stays faintly visible. An opaque black base replaces them; it is
    // what a desktop without compositing shows behind the window anyway, and with one it
    // only darkens the page's 3 % see-through.
    GdkRGBA base{0, 0, 0, composited ? 0.0 : 1.0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &base);
  }
  return view;
}

void start_dragging(GtkWindow* window) {
  // The page asks after its own mouse press; move from where the pointer is now.
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  gint x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(window, 1, x, y, GDK_CURRENT_TIME);
}

}  // namespace

GtkWindows::GtkWindows(bridge::KeyRing& keys, std::function<void()> on_last_closed)
    : keys_(keys), on_last_closed_(std::move(on_last_closed)), composited_(has_gpu_render_node()) {}

prelude::Result<void> GtkWindows::create(const app::context::WindowConfig& settings) {
  return on_main([&] { return create_on_main(settings); });
}

prelude::Result<void> GtkWindows::create_on_main(const app::context::WindowConfig& settings) {
  if (windows_.contains(settings.label)) return prelude::make_error("a window labelled {} exists already", settings.label);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), settings.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), settings.size.width, settings.size.height);
  GdkGeometry limits{};
  int hints = 0;
  if (settings.min_size) {
    limits.min_width = settings.min_size->width;
    limits.min_height = settings.min_size->height;
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (settings.max_size) {
    limits.max_width = settings.max_size->width;
    limits.max_height = settings.max_size->height;
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints != 0) gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GdkWindowHints(hints));
  gtk_window_set_decorated(GTK_WINDOW(window), settings.decorations);
  gtk_window_set_resizable(GTK_WINDOW(window), settings.resizable);
  if (settings.transparent) apply_transparency(window);

  std::string key = keys_.issue(settings.label);
  GtkWidget* view = new_web_view(bridge_script(key, settings.label, base_url_, composited_),
                                 host_pattern(base_url_), settings.transparent, composited_);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show(view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), (base_url_ + settings.url).c_str());

  connect_signal(window, "destroy", [this, label = settings.label] { forget(label); });

  windows_.emplace(settings.label, Entry{window, std::move(key)});
  gtk_widget_realize(window);  // the window exists, unmapped, until it is shown
  if (settings.visible) gtk_widget_show(window);
  return {};
}

void GtkWindows::forget(const std::string& label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  keys_.revoke(it->second.key);
  windows_.erase(it);
  if (windows_.empty() && on_last_closed_) on_last_closed_();
}

bool GtkWindows::exists(std::string_view label) {
  return on_main([&] { return windows_.contains(label); });
}

prelude::Result<void> GtkWindows::apply(std::string_view label, WindowOp op) {
  return on_main([&]() -> prelude::Result<void> {
    auto it = windows_.find(label);
    if (it == windows_.end()) return prelude::make_error("window not found: {}", label);
    GtkWindow* window = GTK_WINDOW(it->second.window);
    switch (op) {
      case WindowOp::Show: gtk_widget_show(GTK_WIDGET(window)); break;
      case WindowOp::Hide: gtk_widget_hide(GTK_WIDGET(window)); break;
      case WindowOp::Unminimize: gtk_window_deiconify(window); break;
      case WindowOp::Focus: gtk_window_present_with_time(window, GDK_CURRENT_TIME); break;
      case WindowOp::Minimize: gtk_window_iconify(window); break;
      case WindowOp::ToggleMaximize:
        if (gtk_window_is_maximized(window)) {
          gtk_window_unmaximize(window);
        } else {
          gtk_window_maximize(window);
        }
        break;
      case WindowOp::Close: gtk_window_close(window); break;
      case WindowOp::StartDragging: start_dragging(window); break;
    }
    return {};
  });
}

prelude::Result<bool> GtkWindows::is_maximized(std::string_view label) {
  return on_main([&]() -> prelude::Result<bool> {
    auto it = windows_.find(label);
    if (it == windows_.end()) return prelude::make_error("window not found: {}", label);
    return static_cast<bool>(gtk_window_is_maximized(GTK_WINDOW(it->second.window)));
  });
}

}  // namespace tessaron::platform::gtk
