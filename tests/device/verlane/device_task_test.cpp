/*
 * Drives whole cycles of the device task with a fake link in place of the dongle and a config
 * store in memory. Packets placed in the shared record come back as events, and the requests a
 * cycle makes land in the same record, in pending before a flush and in batches after it. The
 * persist callback counts its calls before it writes to the store, which shows how often a cycle
 * saved.
 */
#include "device/verlane/device_task.hpp"

#include <gtest/gtest.h>

#include "device/shared/handheld_controller/fake_link.hpp"
#include "device/verlane/setup.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::verlane {
namespace {

using testing::FakeLink;
using testing::FakeLinkRecord;
using config_entity::v27::DeviceColor;
namespace request = hc::request;

class VerlaneDeviceTask : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so the store has to stand above parts for
  // set-up to use it. The body then swaps in the fake link before a cycle can run. The record is
  // shared, so tests can still read it once the link has been handed over.
  VerlaneDeviceTask() : parts(set_up_verlane_device("SHEET1", store)) {
    test_support::install_logger_once();
    *parts.link->lock() = std::make_unique<FakeLink>(record);
  }

  void cycle() { run_verlane_device_cycle(parts, persist, MonotonicClock::now()); }

  app::config::AppConfigStore store{app::config::AppConfig{}};
  int persists = 0;
  VerlanePersist persist = [this](const std::string& id, prelude::MutexLocked<VerlaneContext>& context) {
    ++persists;
    config::persist_verlane_context(id, context, store);
  };
  std::shared_ptr<FakeLinkRecord> record = std::make_shared<FakeLinkRecord>();
  VerlaneDeviceParts parts;
};

using TagAndSide = std::pair<std::uint8_t, bool>;

TEST_F(VerlaneDeviceTask, ACycleListsThePacketsThenTheQueueThenItsFiveTicksInOrder) {
  record->incoming = {hc::packet::Debug{"hi"}};
  const std::vector<DeviceEventEntry> entries = take_verlane_cycle_events(parts);
  std::vector<TagAndSide> tags;
  for (const DeviceEventEntry& e : entries) tags.emplace_back(e.tag, e.is_left);
  const auto debug_tag = static_cast<std::uint8_t>(hc::HandheldControllerPacket(hc::packet::Debug{}).index());
  // The set-up's persist is the queued entry.
  const std::vector<TagAndSide> expected{{debug_tag, false}, {16, false}, {17, false}, {13, true},
                                         {13, false},        {14, false}, {15, false}};
  EXPECT_EQ(tags, expected);
  // The queued persist has to be taken out, not copied, or every later cycle would save again.
  EXPECT_TRUE(parts.events->lock()->empty());
}

TEST_F(VerlaneDeviceTask, TheFirstCycleWritesTheDongleAndBothSheetsAndFlushesOnce) {
  cycle();
  EXPECT_EQ(persists, 1);
  EXPECT_EQ(record->batches.size(), 1u);
  store.read([](const app::config::AppConfig& c) {
    EXPECT_EQ(c.verlane.dongle_configs.at("SHEET1"), config_entity::v27::default_verlane_dongle_config());
    EXPECT_EQ(c.verlane.sheet_configs.count("SHEET1_LEFT"), 1u);
    EXPECT_EQ(c.verlane.sheet_configs.count("SHEET1_RIGHT"), 1u);
  });
  // The set-up's queued persist is used up and nothing has asked for another, so the count stays
  // at 1.
  cycle();
  EXPECT_EQ(persists, 1);
}

TEST_F(VerlaneDeviceTask, RequestsOfTheCycleGoOutInOneFlushInEntryOrder) {
  record->incoming = {hc::DeviceConnection{.is_left_connected = true,
                                           .left_battery = 80,
                                           .is_left_charging = false,
                                           .is_right_connected = false,
                                           .right_battery = std::nullopt,
                                           .is_right_charging = false,
                                           .channel = 3}};
  cycle();
  ASSERT_EQ(record->batches.size(), 1u);
  // The packet is handled before the cycle's ticks, so its version request leads the batch. The
  // size check leaves room for requests that follow it.
  ASSERT_GE(record->batches[0].size(), 1u);
  EXPECT_EQ(record->batches[0][0], hc::HandheldControllerRequest(request::RequestDeviceVersion{}));
}

TEST_F(VerlaneDeviceTask, TheTickerQueuesSleepAndColourForEachSheetWithoutFlushing) {
  // The lock is a temporary that ends with this statement, so it is not held while the wake runs.
  parts.context->lock()->state.dongle_config.color = DeviceColor::Cyan;
  run_verlane_ticker_wake(parts);
  const std::vector<hc::HandheldControllerRequest> expected{
      request::RequestSleepManagerState{true}, request::SetLedColor{true, 34, 170, 255},
      request::RequestSleepManagerState{false}, request::SetLedColor{false, 34, 170, 255}};
  EXPECT_EQ(record->pending, expected);
  EXPECT_TRUE(record->batches.empty());
}

}  // namespace
}  // namespace tessaron::device::verlane
