#pragma once
// The pattern of every process-wide value: a global slot that nothing fills at start-up.
// The first use anywhere runs the initialiser, users that arrive meanwhile wait for it,
// and every later use finds the shared handle at once. The value is never replaced and
// never destroyed (no clean-up at exit: tasks may still hold and use it), so a slot is
// constant-initialised and trivially destructible.
//
//   prelude::ProcessWide<prelude::RwLocked<Thing>> g_thing{[] { return std::make_shared<...>(); }};
//   const auto& thing = g_thing.handle();   // std::shared_ptr, copy it to keep it
#include <memory>
#include <mutex>

namespace tessaron::prelude {

template <class T>
class ProcessWide {
 public:
  using Initializer = std::shared_ptr<T> (*)();

  constexpr explicit ProcessWide(Initializer initializer) noexcept : initializer_(initializer) {}
  ProcessWide(const ProcessWide&) = delete;
  ProcessWide& operator=(const ProcessWide&) = delete;

  // The shared handle; created by the first call, which concurrent first callers wait for.
  const std::shared_ptr<T>& handle() {
    std::call_once(once_, [this] { value_ = new std::shared_ptr<T>(initializer_()); });
    return *value_;
  }

 private:
  Initializer initializer_;
  std::once_flag once_;
  const std::shared_ptr<T>* value_ = nullptr;  // deliberately never freed
};

}  // namespace tessaron::prelude
