#include "device/orbisk/command/pairing.hpp"

#include <algorithm>

#include "app_log/log.hpp"

namespace tessaron::device::orbisk::command {

std::optional<bool> request_pairing(OrbiskTrackerKit* kit) {
  if (kit == nullptr) return std::nullopt;
  const std::optional<std::string> dongle_id = [&]() -> std::optional<std::string> {
    auto set = kit->set.lock();
    auto free = std::find_if(set->dongles.begin(), set->dongles.end(),
                             [](const OrbiskDongle& d) { return !d.tracker1 || !d.tracker2; });
    return free == set->dongles.end() ? std::nullopt : std::optional(free->id);
  }();
  if (!dongle_id) return false;
  app_log::info("tessaron::device::orbisk::pairing", "Request pairing ({})", *dongle_id);
  auto links = kit->links.lock();
  if (auto it = links->find(*dongle_id); it != links->end()) it->second->request_pairing(kStartPairing);
  return true;
}

}  // namespace tessaron::device::orbisk::command
