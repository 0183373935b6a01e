// The reader and writer tasks and the serial link over a real pseudo-terminal.
#include <poll.h>

#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "support/eventually.hpp"

#include "device/shared/handheld_controller/handler/serial/serial_handler.hpp"
#include "prelude/runtime.hpp"
#include "serial_device/communicator/frame_codec.hpp"
#include "serial_device/communicator/frame_splitter.hpp"
#include "serial_device/communicator/pty_pair.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::serial_device::communicator {
namespace {

using test_support::eventually;

namespace hc = device::shared::handheld_controller;
using hc::handler::serial::SerialHandler;

Bytes frame_of(const Bytes& payload) { return encode_frame(payload).value(); }

void write_to(int fd, const Bytes& bytes) { ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

Bytes read_available(int fd, std::size_t want) {
  Bytes got;
  while (got.size() < want) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) break;
    std::uint8_t buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.insert(got.end(), buf, buf + n);
  }
  return got;
}

struct Link {
  PtyPair pty;
  std::unique_ptr<SerialHandler> handler;
  Link() {
    prelude::start_runtime();
    auto port = SerialPort::open(pty.slave_name);
    EXPECT_TRUE(port.ok());
    auto device = SerialDevice::create(std::move(port).value());
    EXPECT_TRUE(device.ok());
    device.value().start_reader();
    handler = std::make_unique<SerialHandler>(std::move(device).value());
  }
  std::vector<hc::HandheldControllerPacket> packets(std::size_t want) {
    std::vector<hc::HandheldControllerPacket> all;
    eventually([&] {
      auto more = handler->receive_packets();
      all.insert(all.end(), more.begin(), more.end());
      return all.size() >= want;
    });
    return all;
  }
};

TEST(SerialLink, DeliversPacketsInOrderAndSkipsBadFrames) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  Link link;
  Bytes stream = frame_of({0x09, 0x01, 0x00, 0x00});
  const Bytes bad_crc = {0x03, 0x09, 0x55, 0x00};
  stream.insert(stream.end(), bad_crc.begin(), bad_crc.end());
  const Bytes second = frame_of({0x07, 1, 2, 3, 4, 5, 6});
  stream.insert(stream.end(), second.begin(), second.begin() + 3);
  write_to(link.pty.master, stream);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  write_to(link.pty.master, Bytes(second.begin() + 3, second.end()));

  const auto packets = link.packets(2);
  EXPECT_EQ(packets, (std::vector<hc::HandheldControllerPacket>{
                         hc::packet::Ping{false, {1, 0}}, hc::DeviceVersionSet{{1, 2}, {3, 4}, {5, 6}}}));
  EXPECT_TRUE(link.handler->receive_packets().empty());
  EXPECT_TRUE(eventually([&] { return test_support::count_text(log.text(), "CRC Error : check num is 85") == 1; }));
  EXPECT_NE(log.text().find("WARN  tessaron::serial_device::communicator] CRC Error"), std::string::npos);
}

// What a reader that ran late finds waiting, far more than one read takes, arrives whole.
TEST(SerialLink, ABacklogOfManyReadsArrivesWholeAndInOrder) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  Link link;
  Bytes stream;
  std::vector<hc::HandheldControllerPacket> expected;
  for (std::uint8_t i = 0; i < 250; ++i) {
    const Bytes frame = frame_of({0x09, 0x01, i, 0x00});
    stream.insert(stream.end(), frame.begin(), frame.end());
    expected.push_back(hc::packet::Ping{false, {1, i}});
  }
  ASSERT_GT(stream.size(), 3 * kMaxReadLength);
  write_to(link.pty.master, stream);
  EXPECT_EQ(link.packets(expected.size()), expected) << log.text();
  EXPECT_EQ(test_support::count_text(log.text(), "The length of data exceeded"), 0u);
}

// The port watcher starts the reader before the device's link exists: what the reader
// took in between reaches the link first, in order, then what follows.
TEST(SerialLink, PacketsReadBeforeTheLinkTookTheDeviceComeFirst) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  prelude::start_runtime();
  PtyPair pty;
  auto port = SerialPort::open(pty.slave_name);
  ASSERT_TRUE(port.ok());
  auto device = SerialDevice::create(std::move(port).value());
  ASSERT_TRUE(device.ok());
  device.value().start_reader();
  // A frame that fails its check is read and logged: the second one's warning shows that
  // the reader is done with the read before, which held the ping.
  const Bytes bad_crc = {0x03, 0x09, 0x55, 0x00};
  Bytes early = frame_of({0x09, 0x01, 0x07, 0x00});
  early.insert(early.end(), bad_crc.begin(), bad_crc.end());
  for (const Bytes& bytes : {early, bad_crc}) {
    const std::size_t warned = test_support::count_text(log.text(), "CRC Error : check num is 85");
    write_to(pty.master, bytes);
    ASSERT_TRUE(eventually(
        [&] { return test_support::count_text(log.text(), "CRC Error : check num is 85") == warned + 1; }));
  }

  SerialHandler handler(std::move(device).value());
  write_to(pty.master, frame_of({0x07, 1, 2, 3, 4, 5, 6}));
  std::vector<hc::HandheldControllerPacket> packets;
  eventually([&] {
    auto more = handler.receive_packets();
    packets.insert(packets.end(), more.begin(), more.end());
    return packets.size() >= 2;
  });
  EXPECT_EQ(packets, (std::vector<hc::HandheldControllerPacket>{
                         hc::packet::Ping{false, {1, 7}}, hc::DeviceVersionSet{{1, 2}, {3, 4}, {5, 6}}}));
}

TEST(SerialLink, FlushWritesQueuedRequestsAsFrames) {
  Link link;
  link.handler->push_request(hc::request::RequestDeviceVersion{});
  link.handler->push_request(hc::request::Ping{254});
  link.handler->flush_requests();
  link.handler->flush_requests();  // nothing queued: the writer has nothing to write
  Bytes expected = frame_of({0x07, 0x00});
  const Bytes ping = frame_of({0x08, 0xFE, 0x00, 0x00});
  expected.insert(expected.end(), ping.begin(), ping.end());
  EXPECT_EQ(read_available(link.pty.master, expected.size()), expected);
}

// Several tasks flush one link at once, each under the link-holder lock as the device code
// does: the dongle gets every frame whole and in the order of the flushes.
TEST(SerialLink, FramesOfConcurrentFlushesArriveWholeInFlushOrder) {
  Link link;
  constexpr int kSenders = 4, kFlushes = 25, kPerFlush = 3;
  // Body haptics carry their pulse bytes as they are; the filler makes each frame long
  // enough that two writes running into each other would cut it.
  const auto payload = [](int sender, int flush, int k) {
    Bytes p{0x0F, std::uint8_t(sender + 1), std::uint8_t(flush + 1), std::uint8_t(k + 1)};
    p.resize(32, std::uint8_t(0xA0 + sender));
    return p;
  };
  std::mutex link_holder;
  std::vector<Bytes> sent;  // in flush order, under link_holder
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s) {
    senders.emplace_back([&, s] {
      for (int f = 0; f < kFlushes; ++f) {
        std::lock_guard lock(link_holder);
        for (int k = 0; k < kPerFlush; ++k) {
          const Bytes p = payload(s, f, k);
          link.handler->push_request(hc::request::BodyHaptics{true, Bytes(p.begin() + 1, p.end())});
          sent.push_back(p);
        }
        link.handler->flush_requests();
      }
    });
  }
  // Names a payload by its sender, flush and place: "1.5.2", or "mangled" when its bytes are
  // not exactly what that sender sent there.
  const auto name_of = [&](const Bytes& p) {
    if (p.size() < 4 || p != payload(p[1] - 1, p[2] - 1, p[3] - 1)) return std::string("mangled");
    return fmt::format("{}.{}.{}", p[1], p[2], p[3]);
  };
  // The dongle drains the line while the senders run.
  const std::size_t total = kSenders * kFlushes * kPerFlush;
  std::vector<std::string> received;
  Bytes frame;
  for (const std::uint8_t byte : read_available(link.pty.master, total * frame_of(payload(0, 0, 0)).size())) {
    frame.push_back(byte);
    if (byte != 0) continue;
    const auto decoded = decode_cobs_frame(frame);
    received.push_back(std::holds_alternative<Bytes>(decoded) ? name_of(std::get<Bytes>(decoded)) : "undecodable");
    frame.clear();
  }
  for (auto& sender : senders) sender.join();
  std::vector<std::string> expected;
  for (const Bytes& p : sent) expected.push_back(name_of(p));
  EXPECT_TRUE(frame.empty());
  EXPECT_EQ(received, expected);
}

TEST(SerialLink, HangUpEndsTheReaderAndTheLinkDies) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  Link link;
  EXPECT_TRUE(link.handler->is_alive());
  link.pty.close_master();
  EXPECT_TRUE(eventually([&] { return !link.handler->is_alive(); }));
  EXPECT_NE(log.text().find("Break serial device thread (Os"), std::string::npos);
  EXPECT_NE(log.text().find(": Some(\"" + link.pty.slave_name + "\")"), std::string::npos);
  link.handler->push_request(hc::request::Ping{1});
  link.handler->flush_requests();
}

TEST(SerialLink, DroppingTheLinkStopsTheReader) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  Link link;
  link.handler.reset();
  EXPECT_TRUE(eventually([&] { return log.text().find("Break serial device thread (Device -> Core)") != std::string::npos; }));
}

}  // namespace
}  // namespace tessaron::serial_device::communicator
