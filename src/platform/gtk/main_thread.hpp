#pragma once
// Carries a call over to the GTK main thread and waits for its result; a call made
// on the main thread runs at once.
#include <glib.h>

#include <functional>
#include <future>
#include <thread>
#include <type_traits>

namespace tessaron::platform::gtk {

// Records the calling thread as the main thread; call once, before any on_main.
void mark_main_thread();
bool is_main_thread();

template <class F>
std::invoke_result_t<F&> on_main(F f) {
  using R = std::invoke_result_t<F&>;
  if (is_main_thread()) return f();
  struct Task {
    F f;
    std::promise<R> result;
  };
  auto* task = new Task{std::move(f), {}};
  std::future<R> future = task->result.get_future();
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* t = static_cast<Task*>(data);
        if constexpr (std::is_void_v<R>) {
          t->f();
          t->result.set_value();
        } else {
          t->result.set_value(t->f());
        }
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<Task*>(data); });
  return future.get();
}

}  // namespace tessaron::platform::gtk
