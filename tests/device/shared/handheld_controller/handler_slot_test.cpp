/*
 * Checks that a new slot can be used before a real link is put in it.
 */
#include "device/shared/handheld_controller/handler_slot.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::shared::handheld_controller {
namespace {

TEST(HandlerSlot, StartsWithAPlaceholderThatIsAliveAndSilent) {
  auto slot = new_shared_mutex_slot();
  auto link = slot->lock();
  // Fatal, because the calls below go through this pointer.
  ASSERT_NE(link->get(), nullptr);
  (*link)->push_request(request::Ping{1});
  (*link)->flush_requests();
  EXPECT_TRUE((*link)->is_alive());
  EXPECT_TRUE((*link)->receive_packets().empty());
}

}  // namespace
}  // namespace tessaron::device::shared::handheld_controller
