// The responder against a real avahi-daemon that runs on the loopback interface only.
// The test starts the system D-Bus and the daemon when none runs, and ends what it started.
#include "ipc/mdns/responder.hpp"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/eventually.hpp"
#include "support/temp_dir.hpp"

namespace tessaron::ipc::mdns {
namespace {

namespace fs = std::filesystem;

// Runs a command line of fixed words (no input from outside) and answers its exit status.
int run(const std::string& command) { return std::system(command.c_str()); }

// Whether a system bus listens on its socket (a socket file left by a bus that ended does not).
bool system_bus_answers() {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "/run/dbus/system_bus_socket");
  const bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return answers;
}

bool avahi_answers() {
  AvahiSimplePoll* poll = avahi_simple_poll_new();
  int error = 0;
  AvahiClient* client = avahi_client_new(avahi_simple_poll_get(poll), AvahiClientFlags(0), nullptr, nullptr, &error);
  if (client) avahi_client_free(client);
  avahi_simple_poll_free(poll);
  return client != nullptr;
}

// The names under which services of `type` are seen by browsing, within `limit`.
std::set<std::string> browse(const std::string& type, const std::string& wanted, std::chrono::seconds limit) {
  struct State {
    std::set<std::string> names;
    std::string wanted;
  } state{{}, wanted};
  AvahiSimplePoll* poll = avahi_simple_poll_new();
  int error = 0;
  AvahiClient* client = avahi_client_new(avahi_simple_poll_get(poll), AvahiClientFlags(0), nullptr, nullptr, &error);
  AvahiServiceBrowser* browser = client ? avahi_service_browser_new(
      client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.c_str(), nullptr, AvahiLookupFlags(0),
      [](AvahiServiceBrowser*, AvahiIfIndex, AvahiProtocol, AvahiBrowserEvent event, const char* name, const char*,
         const char*, AvahiLookupResultFlags, void* data) {
        if (event == AVAHI_BROWSER_NEW) static_cast<State*>(data)->names.insert(name);
      },
      &state) : nullptr;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (browser && !state.names.contains(wanted) && std::chrono::steady_clock::now() < deadline) {
    avahi_simple_poll_iterate(poll, 100);
  }
  if (browser) avahi_service_browser_free(browser);
  if (client) avahi_client_free(client);
  avahi_simple_poll_free(poll);
  return state.names;
}

class MdnsResponderE2eTest : public testing::Test {
 protected:
  void SetUp() override {
    if (avahi_answers()) return;  // a daemon runs already: use it, end nothing
    if (!fs::exists("/usr/sbin/avahi-daemon") || !fs::exists("/usr/bin/dbus-daemon")) GTEST_SKIP() << "no avahi-daemon";
    if (!system_bus_answers()) {
      fs::remove("/run/dbus/pid");
      fs::remove("/run/dbus/system_bus_socket");
      ASSERT_EQ(run("dbus-daemon --system --fork"), 0);
      started_dbus_ = true;
    }
    const auto conf = dir_.path() / "avahi-daemon.conf";
    std::ofstream(conf) << "[server]\nallow-interfaces=lo\nuse-ipv6=no\n[wide-area]\nenable-wide-area=no\n"
                           "[publish]\npublish-workstation=no\n";
    ASSERT_EQ(run("avahi-daemon -D --no-rlimits -f " + conf.string()), 0);
    started_avahi_ = true;
    ASSERT_TRUE(test_support::eventually(avahi_answers, std::chrono::seconds(10))) << "avahi-daemon did not come up";
  }

  void TearDown() override {
    if (started_avahi_) run("avahi-daemon -k");
    if (started_dbus_) {
      std::ifstream pid_file("/run/dbus/pid");
      pid_t pid = 0;
      if (pid_file >> pid && pid > 0) ::kill(pid, SIGTERM);
      fs::remove("/run/dbus/pid");
      fs::remove("/run/dbus/system_bus_socket");
    }
  }

  test_support::TempDir dir_;
  bool started_dbus_ = false;
  bool started_avahi_ = false;
};

TEST_F(MdnsResponderE2eTest, BothServicesAreBrowsableWhileTheResponderLives) {
  auto responder = publish_mdns_services("Tessaron", {{"_osc._udp", 45678}, {"_oscjson._tcp", 45679}});
  ASSERT_TRUE(responder.ok()) << responder.error().message;
  EXPECT_TRUE(browse("_osc._udp", "Tessaron", std::chrono::seconds(10)).contains("Tessaron"));
  EXPECT_TRUE(browse("_oscjson._tcp", "Tessaron", std::chrono::seconds(10)).contains("Tessaron"));
}

}  // namespace
}  // namespace tessaron::ipc::mdns
