/*
 * Checks that a port listing is reused until the device folder changes. The fixture supplies a
 * temporary folder in place of the real one and a counting enumerator in place of the real port
 * scan. Tests change the folder, ask the cache, and read from the counter whether it scanned
 * again.
 */
#include "serial_device/communicator/listing_cache.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace tessaron::serial_device::communicator {
namespace {

namespace fs = std::filesystem;

struct PortListingCacheTest : ::testing::Test {
  void add(const std::string& name) { std::ofstream(dir.path() / name) << name; }
  // A device that went away and came back under the same name: the new entry exists
  // before the old one goes, so it cannot get the old inode.
  void replace(const std::string& name) {
    add(name + ".new");
    fs::rename(dir.path() / (name + ".new"), dir.path() / name);
  }
  prelude::Result<std::vector<RawSerialPort>> enumerate() {
    // Counted before the failure check, so failed scans show up too. The number also goes into the
    // port name, which tells a kept listing from a fresh one.
    ++enumerations;
    if (failing) return prelude::Error{"Failed to enumerate serial ports"};
    return std::vector<RawSerialPort>{{"/dev/ttyUSB" + std::to_string(enumerations), true, 0x10C4, 0x5B24, "SN"}};
  }

  test_support::TempDir dir;
  int enumerations = 0;
  bool failing = false;
  // Declared last because it is built from the folder path and calls back into this fixture, whose
  // other members must exist first.
  PortListingCache cache{dir.path(), [this] { return enumerate(); }};
};

TEST_F(PortListingCacheTest, EnumeratesAgainOnlyWhenATtyEntryIsAddedRemovedOrRecreated) {
  add("tty0");
  add("ttyUSB0");
  struct Step {
    const char* what;
    std::function<void(PortListingCacheTest&)> change;
    int enumerations;
  };
  // Steps build on each other, and the numbers are running totals: an unchanged folder repeats the
  // total of the step before.
  const Step steps[] = {
      {"first ask", [](auto&) {}, 1},
      {"nothing changed", [](auto&) {}, 1},
      {"a device added", [](auto& t) { t.add("ttyACM0"); }, 2},
      {"a device removed", [](auto& t) { fs::remove(t.dir.path() / "ttyACM0"); }, 3},
      {"a device re-plugged under its old name", [](auto& t) { t.replace("ttyUSB0"); }, 4},
      {"nothing changed again", [](auto&) {}, 4},
  };
  for (const auto& step : steps) {
    step.change(*this);
    auto ports = cache.ports();
    ASSERT_TRUE(ports.ok()) << step.what;
    EXPECT_EQ(enumerations, step.enumerations) << step.what;
    // The kept listing is the one of the last enumeration.
    EXPECT_EQ(ports.value().at(0).port_name, "/dev/ttyUSB" + std::to_string(enumerations)) << step.what;
  }
}

TEST_F(PortListingCacheTest, AFailedEnumerationIsNotKept) {
  add("ttyUSB0");
  failing = true;
  EXPECT_FALSE(cache.ports().ok());
  failing = false;
  EXPECT_TRUE(cache.ports().ok());
  EXPECT_EQ(enumerations, 2);
}

TEST_F(PortListingCacheTest, AnUnreadableFolderEnumeratesEveryTime) {
  // Uses the fixture's enumerator and counter, but its folder was not created, so there is no
  // state to compare and no listing may be reused.
  PortListingCache without_folder(dir.path() / "missing", [this] { return enumerate(); });
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(without_folder.ports().ok());
  EXPECT_EQ(enumerations, 3);
}

}  // namespace
}  // namespace tessaron::serial_device::communicator
