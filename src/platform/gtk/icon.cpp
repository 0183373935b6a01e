#include "platform/gtk/icon.hpp"

#include <gtk/gtk.h>

namespace tessaron::platform::gtk {
namespace {

GdkPixbuf* pixbuf_of(std::span<const std::uint8_t> rgba, int size) {
  // The pixels lie in the program's data for good; the pixbuf only refers to them.
  return gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, size, size, size * 4, nullptr, nullptr);
}

}  // namespace

void set_default_window_icon(std::span<const std::uint8_t> rgba, int size) {
  GdkPixbuf* icon = pixbuf_of(rgba, size);
  gtk_window_set_default_icon(icon);
  g_object_unref(icon);
}

std::string encode_png(std::span<const std::uint8_t> rgba, int size) {
  GdkPixbuf* icon = pixbuf_of(rgba, size);
  gchar* buffer = nullptr;
  gsize length = 0;
  std::string png;
  if (gdk_pixbuf_save_to_buffer(icon, &buffer, &length, "png", nullptr, nullptr)) png.assign(buffer, length);
  g_free(buffer);
  g_object_unref(icon);
  return png;
}

}  // namespace tessaron::platform::gtk
