#pragma once
// Connects a GObject signal whose handler takes only the instance to a C++ callable;
// the callable lives as long as the connection.
#include <functional>

namespace tessaron::platform::gtk {

void connect_signal(void* instance, const char* signal, std::function<void()> handler);

}  // namespace tessaron::platform::gtk
