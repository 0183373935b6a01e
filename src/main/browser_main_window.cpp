/*
 * The returned callback keeps its count behind a shared pointer, so every copy of the callback
 * adds to the same total.
 */
#include "main/browser_main_window.hpp"

#include <memory>
#include <mutex>

namespace tessaron::main {

bridge::Server::EventSocketWatch browser_main_window_watch(window::RecordMainWindowOpen record) {
  struct Pages {
    std::mutex lock;
    int connected = 0;
  };
  auto pages = std::make_shared<Pages>();
  return [pages, record = std::move(record)](const std::string& label, bool open) {
    if (label != "main") return;
    std::lock_guard guard(pages->lock);  // the count and what is recorded change together
    pages->connected += open ? 1 : -1;
    // With two pages connected, one closing leaves 1 and records true again; only the last one
    // closing records false.
    record(pages->connected > 0);
  };
}

}  // namespace tessaron::main
