/*
 * Remembers which thread is the main one and queues work for its loop, the two parts on_main is
 * built from.
 */
#include "platform/gtk/main_thread.hpp"

#include <atomic>

namespace tessaron::platform::gtk {
namespace {
// Until marked, it holds an id that matches no running thread, so is_main_thread() is false
// everywhere.
std::atomic<std::thread::id> g_main_thread;
}

void mark_main_thread() { g_main_thread.store(std::this_thread::get_id()); }
bool is_main_thread() { return g_main_thread.load() == std::this_thread::get_id(); }

void post_to_main(std::function<void()> work) {
  GSource* source = g_idle_source_new();
  // Idle sources default to a lower priority, which would let redraws delay the work.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // Removes the source after one run; its destroy callback then deletes the function.
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

}  // namespace tessaron::platform::gtk
