#include "device/shared/handheld_controller/disconnect_timer.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace tessaron::device::shared::handheld_controller {
namespace {

using namespace std::chrono_literals;
using version::ConnectionStatus;

TEST(RefreshDisconnectTimer, OnlyAConnectedHandDisarmsAndRestartsIt) {
  const components::MonotonicTime start{};
  const components::MonotonicTime later = start + 5s;
  struct Case {
    ConnectionStatus connection;
    bool disarmed;
    components::MonotonicTime started;
  };
  const Case cases[] = {
      {ConnectionStatus::Connected, true, later},
      {ConnectionStatus::NotConnected, false, start},
      {ConnectionStatus::ConnectionEstablishing, false, start},
  };
  for (const Case& c : cases) {
    components::haptics::HandTimer timer{start, 3000, true};
    version::HandLinkState link;
    link.connection = c.connection;
    refresh_disconnect_timer(timer, link, later);
    EXPECT_EQ(timer.is_disarmed, c.disarmed) << static_cast<int>(c.connection);
    EXPECT_EQ(timer.started, c.started) << static_cast<int>(c.connection);
    EXPECT_EQ(timer.timeout_ms, 3000u);
  }
}

}  // namespace
}  // namespace tessaron::device::shared::handheld_controller
