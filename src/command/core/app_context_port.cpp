/*
 * Keeps one process-wide context behind an atomic pointer; asking for it before the install ends
 * the process.
 */
#include "command/core/app_context_port.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace tessaron::command {
namespace {
std::atomic<AppContextPort*> g_context{nullptr};
}

// Only the address is kept, so the context must outlive every later use.
void install_app_context(AppContextPort& context) { g_context.store(&context); }

AppContextPort& app_context() {
  AppContextPort* context = g_context.load();
  if (context == nullptr) {
    std::fputs("a command ran before the application context was installed\n", stderr);
    std::abort();
  }
  return *context;
}

}  // namespace tessaron::command
