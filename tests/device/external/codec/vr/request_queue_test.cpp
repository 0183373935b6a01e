/*
 * Checks a bounded first-in, first-out queue of VR requests. Push functions append one encoded
 * kind of request each, and taking the requests empties the queue in push order. When nobody takes
 * them, a push at the limit discards the oldest entry, so the queue stays at its maximum size.
 */
#include <gtest/gtest.h>

#include "device/external/codec/vr/request_queue.hpp"

namespace tessaron::device::external::vr {
namespace {

std::vector<vr_msg::Bytes> encoded(const VrRequestQueue& queue) {
  std::vector<vr_msg::Bytes> out;
  for (const auto& request : queue) out.push_back(vr_msg::encode_app_message(request));
  return out;
}

TEST(VrRequestQueue, EachPushAppendsItsRequest) {
  VrRequestQueue queue;
  push_vr_controller_position_reset(queue, 3);
  push_vr_controller_position_manual(queue, 3, true);
  push_vr_controller_position_manual(queue, 3, false);
  push_vr_controller_position_manual_cancel(queue, 3);
  push_vr_controller_position_detail(queue, 3, 1.0f, 0.0f, 0.0f);
  push_vr_set_paired_tracker(queue, 3, "T", "R");
  push_vr_start_pairing(queue, 0);
  push_vr_paired_trackers_query(queue, 4, "L", "R");
  // Manual true, manual false and cancel write 0, 1 and 2 into the same field. A zero that selects
  // the kind of request is still written, while the two 0.0f values of the detail request leave no
  // bytes.
  EXPECT_EQ(encoded(queue), (std::vector<vr_msg::Bytes>{
                                {0x2A, 0x04, 0x08, 0x03, 0x10, 0x00},
                                {0x2A, 0x04, 0x08, 0x03, 0x18, 0x00},
                                {0x2A, 0x04, 0x08, 0x03, 0x18, 0x01},
                                {0x2A, 0x04, 0x08, 0x03, 0x18, 0x02},
                                {0x2A, 0x09, 0x08, 0x03, 0x22, 0x05, 0x0D, 0x00, 0x00, 0x80, 0x3F},
                                {0x32, 0x08, 0x08, 0x03, 0x12, 0x01, 0x54, 0x1A, 0x01, 0x52},
                                {0x3A, 0x02, 0x10, 0x00},
                                {0x3A, 0x0A, 0x1A, 0x08, 0x08, 0x04, 0x12, 0x01, 0x4C, 0x1A, 0x01, 0x52},
                            }));
}

TEST(VrRequestQueue, TakeMovesEverythingOutInOrder) {
  VrRequestQueue queue;
  EXPECT_TRUE(take_vr_requests(queue).empty());
  push_vr_controller_position_reset(queue, 1);
  push_vr_controller_position_reset(queue, 2);
  push_vr_controller_position_reset(queue, 3);
  const auto taken = take_vr_requests(queue);
  EXPECT_TRUE(queue.empty());
  ASSERT_EQ(taken.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(taken[i].controller_position_adjustment().device_index(), i + 1);
}

TEST(VrRequestQueue, AQueueNobodyDrainsKeepsOnlyTheNewestRequests) {
  VrRequestQueue queue;
  // Pushes three times the limit N, with i from 0 to 3N - 1, so the entries 2N to 3N - 1 survive.
  for (std::uint32_t i = 0; i < 3 * kMaxQueuedVrRequests; ++i) {
    // Even numbers are resets and odd ones pairings. The last, 3N - 1, is odd only for an even N,
    // which the check on back() relies on.
    if (i % 2 == 0) push_vr_controller_position_reset(queue, i);
    else push_vr_start_pairing(queue, i);
  }
  ASSERT_EQ(queue.size(), kMaxQueuedVrRequests);
  const std::uint32_t first = 2 * kMaxQueuedVrRequests;
  EXPECT_EQ(queue.front().controller_position_adjustment().device_index(), first);
  EXPECT_EQ(queue.back().tracker_request().start_pairing(), 3 * kMaxQueuedVrRequests - 1);
  push_vr_paired_trackers_query(queue, 7, "L", "R");
  EXPECT_EQ(queue.size(), kMaxQueuedVrRequests);
  // One push past the limit drops exactly one entry, the reset 2N, so the pairing 2N + 1 is now in
  // front.
  EXPECT_EQ(queue.front().tracker_request().start_pairing(), first + 1);
  EXPECT_EQ(queue.back().tracker_request().paired_trackers_query().device_index(), 7u);
}

}  // namespace
}  // namespace tessaron::device::external::vr
