// The sheet sensor's row.
#include "device/verlane/config/config.hpp"
#include "device/verlane/setup.hpp"
#include "family_fuzz.hpp"

namespace tessaron::fuzz {

// Sets up one device under the id "FUZZ" over a default configuration and hands its cycle to
// run_on_fake_link. The persist callback and the cycle lambda capture locals by reference, so they
// are usable only until this function returns.
void run_verlane_cycles(std::span<const FuzzCycle> cycles) {
  namespace verlane = device::verlane;
  app::config::AppConfigStore store{app::config::AppConfig{}};
  verlane::VerlaneDeviceParts parts = verlane::set_up_verlane_device("FUZZ", store);
  const verlane::VerlanePersist persist = [&](const std::string& id,
                                              prelude::MutexLocked<verlane::VerlaneContext>& context) {
    verlane::config::persist_verlane_context(id, context, store);
  };
  run_on_fake_link(parts, cycles, [&](auto now) { verlane::run_verlane_device_cycle(parts, persist, now); });
}

}  // namespace tessaron::fuzz
