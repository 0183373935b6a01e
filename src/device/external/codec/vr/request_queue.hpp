#pragma once
// A device's outgoing VR request queue: commands and the VR receiver append requests
// between ticks, under the device context's lock, and the VR sender drains the queue
// on its next tick while the device is the main handheld controller. Each push only
// appends; none of them looks at the driver link. A device that is not the main one is
// never drained: its queue keeps only the newest kMaxQueuedVrRequests requests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vr_msg/codec.hpp"

namespace tessaron::device::external::vr {

using VrRequestQueue = std::vector<vr_msg::AppMessageKind>;

// Far more than the commands and the receiver append between two ticks of the sender.
inline constexpr std::size_t kMaxQueuedVrRequests = 64;

// Every queued request, oldest first; the queue is left empty.
VrRequestQueue take_vr_requests(VrRequestQueue& queue);

// Controller position adjustment of the hand with that device index: reset, manual
// start (true) or stop (false), manual cancel, an explicit offset.
void push_vr_controller_position_reset(VrRequestQueue& queue, std::uint32_t device_index);
void push_vr_controller_position_manual(VrRequestQueue& queue, std::uint32_t device_index, bool start);
void push_vr_controller_position_manual_cancel(VrRequestQueue& queue, std::uint32_t device_index);
void push_vr_controller_position_detail(VrRequestQueue& queue, std::uint32_t device_index, float x, float y,
                                        float z);

// Pairs (or, with an empty tracker id, unpairs) the hand with that device index;
// `other_hand_serial` names the other hand of the same device.
void push_vr_set_paired_tracker(VrRequestQueue& queue, std::uint32_t device_index, std::string tracker_id,
                                std::string other_hand_serial);

// Starts tracker pairing for the hand with that device index.
void push_vr_start_pairing(VrRequestQueue& queue, std::uint32_t device_index);

// Asks which trackers the two hands of a device have; `device_index` is the left
// hand's when it has one, else the right hand's.
void push_vr_paired_trackers_query(VrRequestQueue& queue, std::uint32_t device_index, std::string left_serial,
                                   std::string right_serial);

}  // namespace tessaron::device::external::vr
