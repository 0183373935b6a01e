/*
 * Starts GTK, steering GL through environment variables when there is no GPU.
 */
#include "platform/gtk/open_display.hpp"

#include <gtk/gtk.h>

#include <cstdlib>

namespace tessaron::platform::gtk {

bool open_display(int* argc, char*** argv, bool gpu) {
  if (gpu) return gtk_init_check(argc, argv);
  ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  // Remembers whether GDK_GL was unset, so that a user's own value is neither replaced nor
  // removed.
  const bool set_here = std::getenv("GDK_GL") == nullptr;
  if (set_here) ::setenv("GDK_GL", "disable", 1);
  const bool opened = gtk_init_check(argc, argv);
  if (set_here) ::unsetenv("GDK_GL");  // read once, while the display was opened
  return opened;
}

}  // namespace tessaron::platform::gtk
