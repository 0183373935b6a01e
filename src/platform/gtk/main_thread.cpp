#include "platform/gtk/main_thread.hpp"

#include <atomic>

namespace tessaron::platform::gtk {
namespace {
std::atomic<std::thread::id> g_main_thread;
}

void mark_main_thread() { g_main_thread.store(std::this_thread::get_id()); }
bool is_main_thread() { return g_main_thread.load() == std::this_thread::get_id(); }

}  // namespace tessaron::platform::gtk
