#pragma once
// Running a family's command body on the device with the command's id. An id of no
// device, or of a device of another family, is no error: nothing changes and the
// command answers null.
#include <optional>
#include <string>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "device/device_manager.hpp"
#include "device/shared/components/monotonic.hpp"

namespace tessaron::command {

template <class Family>
using FamilyParts = decltype(Family::parts);

template <class Family, auto Body, class... A>
boost::asio::awaitable<void> on_family_device(std::string id, A... args) {
  if (auto found = device::find_family_device<Family>(id)) Body(*found, args...);
  co_return;
}

// The same for a body that also takes the moment of the call (a module switch notes it).
template <class Family, auto Body, class... A>
boost::asio::awaitable<void> on_family_device_now(std::string id, A... args) {
  if (auto found = device::find_family_device<Family>(id)) {
    Body(*found, args..., device::shared::components::MonotonicClock::now());
  }
  co_return;
}

// The body's answer on the family's device with that id; null (none) for any other id,
// whatever the answer's own type.
template <class Family, auto Body, class... A>
auto answer_on_family_device(std::string id, A... args)
    -> boost::asio::awaitable<std::optional<decltype(Body(std::declval<FamilyParts<Family>&>(), args...))>> {
  if (auto found = device::find_family_device<Family>(id)) co_return Body(*found, args...);
  co_return std::nullopt;
}

}  // namespace tessaron::command
