/*
 * Moves the handler to the heap and passes it to GObject as the signal's user data; the closure's
 * destroy notify deletes it at disconnection.
 */
#include "platform/gtk/signal.hpp"

#include <glib-object.h>

namespace tessaron::platform::gtk {

void connect_signal(void* instance, const char* signal, std::function<void()> handler) {
  using Handler = std::function<void()>;
  g_signal_connect_data(
      instance, signal, G_CALLBACK(+[](gpointer, gpointer data) { (*static_cast<Handler*>(data))(); }),
      new Handler(std::move(handler)), [](gpointer data, GClosure*) { delete static_cast<Handler*>(data); },
      GConnectFlags{});
}

}  // namespace tessaron::platform::gtk
