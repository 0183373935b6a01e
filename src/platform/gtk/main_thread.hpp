#pragma once
// Carries a call over to the GTK main thread and waits for its result; a call made
// on the main thread runs at once.
#include <glib.h>

#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>

namespace tessaron::platform::gtk {

// Records the calling thread as the main thread; call once, before any on_main.
void mark_main_thread();
bool is_main_thread();

// Queues work on the GTK main loop and returns at once. Always queued: a direct
// g_main_context_invoke would run the work on the calling thread whenever the main
// loop does not hold the context yet (before it starts running).
void post_to_main(std::function<void()> work);

template <class F>
std::invoke_result_t<F&> on_main(F f) {
  using R = std::invoke_result_t<F&>;
  if (is_main_thread()) return f();
  auto result = std::make_shared<std::promise<R>>();
  std::future<R> future = result->get_future();
  auto work = std::make_shared<F>(std::move(f));  // std::function needs a copyable callable
  post_to_main([work, result] {
    if constexpr (std::is_void_v<R>) {
      (*work)();
      result->set_value();
    } else {
      result->set_value((*work)());
    }
  });
  return future.get();
}

}  // namespace tessaron::platform::gtk
