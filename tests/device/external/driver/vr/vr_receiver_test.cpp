/*
 * Feeds encoded driver messages to a VrReceiver and checks what they leave in the glove devices,
 * the tracker kit, the published tracker list and the log. A serial message ties an index to a
 * hand or a tracker, and later haptic messages carry just that index, so the tests send the serial
 * first. Time is a value the fixture passes in and moves on by hand, which lets the warning limit
 * be tested without waiting. The last test leaves the receiver aside and runs the coroutine that
 * copies the driver link's status into the shared external state.
 */
#include "device/external/driver/vr/vr_receiver.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <map>

#include "device/test_devices.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::external::vr {
namespace {

using ipc::named_pipe::PipeMessage;
using shared::components::haptics::BodyPulse;

// Assigning through mutable_message marks the message as present even when nothing in it is set,
// which the receiver treats differently from a missing one.
vr_msg::Bytes container(std::uint32_t idx, const vr_msg::Message& message) {
  vr_msg::MessageContainer c;
  c.set_idx(idx);
  *c.mutable_message() = message;
  const std::string text = c.SerializeAsString();
  return {text.begin(), text.end()};
}

vr_msg::Message serial(const std::string& s) {
  vr_msg::Message m;
  m.set_device_serial(s);
  return m;
}

// Frequency and duration are fixed, so a test can write out the whole expected pulse from the
// amplitude it chose.
vr_msg::Message haptic(float amp) {
  vr_msg::Message m;
  m.mutable_haptic()->set_freq(100.0f);
  m.mutable_haptic()->set_amp(amp);
  m.mutable_haptic()->set_dur(0.1f);
  return m;
}

vr_msg::Message tracked_len(std::uint32_t n) {
  vr_msg::Message m;
  m.set_tracked_device_len(n);
  return m;
}

vr_msg::Message tracked(const std::string& id) {
  vr_msg::Message m;
  m.mutable_tracked_device()->set_serial_number(id);
  m.mutable_tracked_device()->set_model_number("Model " + id);
  return m;
}

// Starts with two Fennick2 gloves, SN1 at position 0 and SN2 at position 1. The tests rely on
// these positions and on the number of gloves when they count warnings.
class VrReceiverTest : public ::testing::Test {
 protected:
  VrReceiverTest() {
    test_support::install_logger_once();
    devices_->lock()->devices.push_back(device::testing::fennick2_device("SN1"));
    devices_->lock()->devices.push_back(device::testing::fennick2_device("SN2"));
  }
  // The clock moves on by 100 ms after the message is handled, so two calls never share a time.
  // Tests that need another spacing change now_ or call handle themselves.
  void receive(const vr_msg::Bytes& bytes, bool is_truncated = false) {
    receiver_.handle(PipeMessage{bytes, is_truncated}, now_);
    now_ += std::chrono::milliseconds(100);
  }
  // Both locks end with the return, so a test can go on to call receive while it keeps the
  // reference. std::get throws if position i holds another kind of device.
  fennick2::Fennick2Context& context_of(std::size_t i) {
    return *std::get<Fennick2Device>(devices_->lock()->devices[i]).parts.context->lock();
  }
  std::size_t count(std::string_view text) { return test_support::count_text(log_.text(), text); }

  test_support::LogCapture log_;
  SharedDeviceList devices_ = std::make_shared<prelude::MutexLocked<DeviceList>>();
  app::context::SharedVrTrackers trackers_ = app::context::new_vr_tracker_list();
  VrReceiver receiver_{devices_, trackers_};
  // Declared after trackers_, so this starting time is read no earlier than the list was created.
  shared::components::MonotonicTime now_ = shared::components::MonotonicClock::now();
};

TEST_F(VrReceiverTest, MalformedIncompleteAndCutMessagesAreWarnedAboutWithTheirBytes) {
  // A second apart, so that the warnings' limit lets each one through.
  receive({0x08, 0x07});                          // no message
  now_ += std::chrono::seconds(1);
  // The length byte 0x03 promises three bytes of message and only two follow. The log prints bytes
  // in decimal, so 0x12 and 0x0A appear as 18 and 10.
  receive({0x08, 0x07, 0x12, 0x03, 0x0A, 0x01});  // ends inside a field
  now_ += std::chrono::seconds(1);
  receive({0x12, 0x01, 0x08}, true);              // longer than the read buffer
  now_ += std::chrono::seconds(1);
  // The message field is present here with length zero, whereas the first case lacks it
  // altogether. That is why this one decodes and the total below stays at three.
  receive({0x12, 0x00});                          // a message without payload: dropped silently
  const std::string log = log_.text();
  EXPECT_EQ(count("WARN  tessaron::device::external::vr] Invalid message from VR: [8, 7]\n"), 1u) << log;
  EXPECT_EQ(count("WARN  tessaron::device::external::vr] Invalid message from VR: [8, 7, 18, 3, 10, 1]\n"), 1u);
  EXPECT_EQ(count("WARN  tessaron::device::external::vr] Invalid message from VR: [18, 1, 8]\n"), 1u);
  EXPECT_EQ(count("Invalid message from VR"), 3u);
}

// Any process of the user can flood the socket: the log gets one warning a second, and
// the next one says how many it left out.
TEST_F(VrReceiverTest, AFloodOfInvalidMessagesIsWarnedAboutOnceASecond) {
  // The messages are 5 µs apart, so all 100,000 fall within half a second: the first is logged and
  // 99,999 are counted. receive would add 100 ms to each and spread them far beyond the limit's
  // second.
  for (int i = 0; i < 100'000; ++i) {
    receiver_.handle(PipeMessage{{0x08, 0x07}, false}, now_);
    now_ += std::chrono::microseconds(5);
  }
  EXPECT_EQ(count("Invalid message from VR"), 1u);
  now_ += std::chrono::seconds(1);
  receive({0x08, 0x08});
  EXPECT_EQ(count("WARN  tessaron::device::external::vr] Invalid message from VR: [8, 8] "
                  "(99999 more invalid messages since the last report)\n"),
            1u)
      << log_.text().substr(0, 2000);
  EXPECT_EQ(count("Invalid message from VR"), 2u);
}

// The serial is split into a device id and a side, and the devices are asked in list order: SN1
// refuses with a warning, then SN2 takes index 3.
TEST_F(VrReceiverTest, ASerialNamesAHandAndItsHapticsReachThatHand) {
  receive(container(3, serial("SN2_LEFT")));
  EXPECT_EQ(receiver_.hand_refs().at(3), (VrHandRef{"SN2", true}));
  EXPECT_EQ(context_of(1).left.vr_device_index, 3u);
  EXPECT_EQ(count("Invalid device idx: SN2_LEFT, 3"), 1u) << "the first device does not have that hand";

  receive(container(3, haptic(0.1f)));
  receive(container(9, haptic(0.5f)));  // an index no serial has named
  // A sent amplitude of 0.1 is stored as 0.35, while frequency and duration arrive unchanged. The
  // single pulse also shows that the one for index 9 was dropped.
  EXPECT_EQ(context_of(1).left.haptics.body_pulses, (std::vector<BodyPulse>{{100.0f, 0.35f, 0.1f}}));
  EXPECT_TRUE(context_of(0).left.haptics.body_pulses.empty());
  EXPECT_TRUE(context_of(1).right.haptics.body_pulses.empty());
}

TEST_F(VrReceiverTest, AFirstGenerationHandIsClaimedWithoutALogAndItsHapticsReachIt) {
  // The new glove becomes the third device. context is a copy of the shared handle, so the checks
  // below reach the glove's state without locking the list.
  auto context = std::get<FennickDevice>(devices_->lock()->devices.emplace_back(device::testing::fennick_device("SN0")))
                     .parts.context;
  receive(container(7, serial("SN0_RIGHT")));
  EXPECT_EQ(receiver_.hand_refs().at(7), (VrHandRef{"SN0", false}));
  EXPECT_EQ(context->lock()->right_runtime.vr_device_index, 7u);
  EXPECT_EQ(count("Invalid device idx: SN0_RIGHT, 7"), 2u) << "the two gloves before it have no such hand";
  EXPECT_EQ(log_.text().find("tessaron::device::fennick]"), std::string::npos) << log_.text();

  receive(container(7, haptic(0.1f)));
  EXPECT_EQ(context->lock()->right_runtime.haptics.body_pulses, (std::vector<BodyPulse>{{100.0f, 0.35f, 0.1f}}));
  EXPECT_TRUE(context->lock()->left_runtime.haptics.body_pulses.empty());
}

// Each of the 1000 renames replaces the hand's previous index, so 1009 is the one left. If old
// entries stayed, the map would grow with every rename and stale indices would still drive the
// hand.
TEST_F(VrReceiverTest, AHandKeepsOneIndexWhateverTheDriverRenamesIt) {
  for (std::uint32_t idx = 10; idx < 1010; ++idx) receive(container(idx, serial("SN2_LEFT")));
  receive(container(5, serial("SN2_RIGHT")));
  EXPECT_EQ(receiver_.hand_refs(), (std::map<std::uint32_t, VrHandRef>{{1009, {"SN2", true}}, {5, {"SN2", false}}}));
  EXPECT_EQ(context_of(1).left.vr_device_index, 1009u);

  receive(container(1008, haptic(0.5f)));  // the hand's old index: no longer its own
  EXPECT_TRUE(context_of(1).left.haptics.body_pulses.empty());
  receive(container(1009, haptic(0.5f)));
  EXPECT_EQ(context_of(1).left.haptics.body_pulses.size(), 1u);
}

// Index 3 first belongs to a hand. When the same serial then matches a tracker, the receiver must
// also forget the hand's entry, or haptics for index 3 would still reach the glove.
TEST_F(VrReceiverTest, ATrackerOfTheTrackerKitIsLookedUpFirstAndItsIndexTakesNoHandMessages) {
  receive(container(3, serial("SN2_LEFT")));
  auto kit = std::make_shared<orbisk::OrbiskTrackerKit>();
  orbisk::OrbiskTrackerEntry tracker;
  tracker.tracker.id = "SN2_LEFT";  // a tracker that shares a hand's serial wins
  kit->set.lock()->trackers = {tracker};
  devices_->lock()->orbisk = kit;
  // The first serial already made SN1 warn, so the later check compares with this count instead of
  // zero.
  const std::size_t warned = count("Invalid device idx");
  receive(container(3, serial("SN2_LEFT")));
  EXPECT_EQ(kit->set.lock()->trackers[0].vr_device_index, std::optional<std::uint32_t>(3));
  EXPECT_TRUE(receiver_.hand_refs().empty());
  EXPECT_EQ(count("Invalid device idx"), warned) << "the devices are not searched";
  receive(container(3, haptic(0.5f)));
  EXPECT_TRUE(context_of(1).left.haptics.body_pulses.empty());
}

TEST_F(VrReceiverTest, AnUnknownSerialChangesNothingAndIsWarnedAboutPerGloveDevice) {
  receive(container(4, serial("NOBODY")));
  EXPECT_TRUE(receiver_.hand_refs().empty());
  EXPECT_EQ(count("WARN  tessaron::device::fennick2] Invalid device idx: NOBODY, 4\n"), 2u);
  EXPECT_EQ(context_of(0).left.vr_device_index, std::nullopt);
}

TEST_F(VrReceiverTest, MessagesForADeviceThatHasGoneAreDropped) {
  receive(container(3, serial("SN1_RIGHT")));
  // The lambda ends the list lock before the next message is handled. The device is moved out, not
  // destroyed, so its pulses can still be inspected, while the receiver knows it by id and no
  // longer finds that id in the list.
  auto kept = [&] {
    auto list = devices_->lock();
    auto device = std::move(list->devices[0]);
    list->devices.erase(list->devices.begin());
    return device;
  }();
  receive(container(3, haptic(0.5f)));
  EXPECT_TRUE(std::get<Fennick2Device>(kept).parts.context->lock()->right.haptics.body_pulses.empty());
}

TEST_F(VrReceiverTest, TheTrackedDeviceListIsPublishedWhenComplete) {
  const auto created = trackers_->read()->updated_at;
  // The announced length opens a collection that stays private until two devices have arrived.
  // Readers therefore keep the old list and its timestamp after "A" and see both entries at once
  // after "B".
  receive(container(0, tracked_len(2)));
  receive(container(0, tracked("A")));
  EXPECT_EQ(trackers_->read()->updated_at, created);
  receive(container(0, tracked("B")));
  EXPECT_GT(trackers_->read()->updated_at, created);
  EXPECT_EQ(trackers_->read()->trackers,
            (std::vector<app::context::VrTracker>{{"A", "Model A"}, {"B", "Model B"}}));
  const auto published = trackers_->read()->updated_at;
  receive(container(0, tracked("C")));  // beyond the count: collected, not published
  EXPECT_EQ(trackers_->read()->updated_at, published);
  EXPECT_EQ(trackers_->read()->trackers.size(), 2u);

  // A length of zero is complete at once, so it publishes an empty list without waiting for a
  // device message.
  receive(container(0, tracked_len(0)));
  EXPECT_TRUE(trackers_->read()->trackers.empty());
  EXPECT_GT(trackers_->read()->updated_at, published);
}

// The announced length must be capped along with the entries: with 1000 still expected, the 64
// kept entries would never complete the list. T0 to T63 are published, and the six after them add
// no further warning.
TEST_F(VrReceiverTest, AnOverlongTrackedDeviceListIsCapped) {
  receive(container(0, tracked_len(1000)));
  for (int i = 0; i < 70; ++i) receive(container(0, tracked("T" + std::to_string(i))));
  const auto list = trackers_->read()->trackers;
  ASSERT_EQ(list.size(), kMaxTrackedDevices);
  EXPECT_EQ(list.back().id, "T63");
  EXPECT_EQ(count("WARN  tessaron::device::external::vr] Tracked devices beyond 64 from VR are dropped\n"), 1u);
}

TEST_F(VrReceiverTest, ConnectionStatusGoesIntoTheExternalState) {
  boost::asio::io_context io;
  auto channel = std::make_shared<ipc::named_pipe::LinkStatusChannel>(io.get_executor(), 4);
  auto state = std::make_shared<prelude::RwLocked<ExternalState>>();
  boost::asio::co_spawn(io, watch_vr_driver_connection(channel, state), boost::asio::detached);
  ASSERT_TRUE(channel->try_send(boost::system::error_code{}, true));
  // poll runs what is ready and returns without waiting, so the loop ends once the watcher has
  // stored the status and waits for the next one.
  while (io.poll() > 0) {
  }
  EXPECT_TRUE(state->read()->is_vr_driver_connected);
  ASSERT_TRUE(channel->try_send(boost::system::error_code{}, false));
  while (io.poll() > 0) {
  }
  EXPECT_FALSE(state->read()->is_vr_driver_connected);
}

}  // namespace
}  // namespace tessaron::device::external::vr
