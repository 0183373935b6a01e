// The update commands against a local HTTPS server with a certificate and a
// signing key made for the run.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "command/core/app_context_port.hpp"
#include "command/harness.hpp"
#include "command/update_commands.hpp"
#include "minisign_signer.hpp"
#include "zip_maker.hpp"
#include "process/child_process.hpp"
#include "support/eventually.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

extern char** environ;

namespace tessaron::app::updater {
namespace {

namespace fs = std::filesystem;
using command::testing::failed;
using command::testing::FakeContext;
using command::testing::Harness;
using command::testing::ok;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// A Python HTTPS server serving the folder root, ended at the end of the test.
class UpdateServer {
 public:
  // Starts the server and returns only after it has printed its first line, which is the port.
  // Waiting for that line also means no request is made before the script has got that far.
  UpdateServer(const fs::path& root, const fs::path& cert, const fs::path& key) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child keeps only the write end, as its standard output. The parent closes its own copy
    // of that end after the spawn, so a child that dies early ends the read below instead of
    // blocking it.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // TESSARON_SOURCE_DIR must be set for the test run: a path cannot be built from the null that
    // getenv gives otherwise.
    std::string script = fs::path(std::getenv("TESSARON_SOURCE_DIR")) / "tests/app/updater/update_server.py";
    // argv needs writable character pointers, so each argument is held in a string that outlives
    // the spawn call.
    std::string python = "/usr/bin/python3", r = root, c = cert, k = key;
    char* argv[] = {python.data(), script.data(), r.data(), c.data(), k.data(), nullptr};
    EXPECT_EQ(::posix_spawn(&pid_, python.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    char ch;
    while (::read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
    ::close(out[0]);
    port_ = line;
  }
  ~UpdateServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  std::string host() const { return "127.0.0.1:" + port_; }

 private:
  pid_t pid_ = -1;
  std::string port_;
};

// Makes a self-signed certificate and its key in dir and returns the certificate's path. The
// address is also given as an IP subject alternative name, because TLS clients match an address
// against that entry.
fs::path make_certificate(const fs::path& dir) {
  std::vector<std::string> args{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", (dir / "key.pem").string(),
                                "-out", (dir / "cert.pem").string(), "-days", "1", "-subj", "/CN=127.0.0.1",
                                "-addext", "subjectAltName=IP:127.0.0.1"};
  auto made = command::testing::run_task(process::run_process("/usr/bin/openssl", args));
  EXPECT_TRUE(made && made.value().exit_code == 0) << (made ? made.value().stderr_bytes : made.error().message);
  return dir / "cert.pem";
}

// Gives each test its own folder, key pair, server and fake application. A test publishes files
// with serve, changes how they are answered with answer_status, invokes a command, and then reads
// the answer, the log and the recorded requests.
struct UpdateServerTest : ::testing::Test {
  void SetUp() override {
    command::testing::install_logger_once();
    fs::create_directories(site());
    // The certificate is made while the arguments are evaluated, so both PEM files exist before
    // the server starts.
    server.emplace(site(), make_certificate(dir.path()), dir.path() / "key.pem");
    context.resources = dir.path() / "resources";
    // Written after the server is up because the host includes the port, which is not known
    // earlier.
    write_file(context.resources / "updater.json",
               R"({"host":")" + server->host() + R"(","public_key":")" + signer.public_key_setting() +
                   R"(","ca_file":")" + (dir.path() / "cert.pem").string() + R"("})");
    command::install_app_context(context);
    // The running version that all offers are measured against: 1.8.0 is newer, 1.7.0 is the same.
    harness.handle->version = "1.7.0";
  }
  fs::path site() const { return dir.path() / "site"; }
  fs::path bin() const { return site() / "bin/Tessaron"; }
  void serve(std::string_view name, std::string_view body) { write_file(bin() / name, body); }
  // Puts a status file next to the named one. It overrides the answer for that name for as long as
  // it exists, so tests delete it to get the body served again.
  void answer_status(std::string_view name, int status) { write_file(bin() / (std::string(name) + ".status"), std::to_string(status)); }
  std::string requests() { return read_file(site() / "requests.log"); }

  // A script that writes its own path into the marker when run.
  std::string installer_script() const { return "#!/bin/sh\nprintf '%s' \"$0\" > '" + marker().string() + "'\n"; }

  // A manifest offering version with the package served under file_name, signed
  // as it is or, when the package is tampered with after signing, as it was.
  std::string offer_package(std::string_view version, std::string_view file_name, const std::string& package,
                            bool tamper = false) {
    // The signature below is made over the original package in both cases; with tamper only the
    // served bytes differ. The added line is a shell comment, so a changed script would still run
    // if the check let it through.
    serve(file_name, tamper ? package + "# changed\n" : package);
    return R"({"version":")" + std::string(version) + R"(","notes":"Intro\n__en_US__\nFixed A\n__ja_JP__\nA を修正",)"
           R"("pub_date":"2025-03-23T09:05:00+09:00","platforms":{"linux-x86_64":{"url":"https://)" +
           server->host() + "/bin/Tessaron/" + std::string(file_name) + R"(","signature":")" + signer.sign(package) +
           R"("}}})";
  }
  std::string offer(std::string_view version, bool tamper = false) {
    return offer_package(version, "tessaron-installer.run", installer_script(), tamper);
  }
  fs::path marker() const { return dir.path() / "installer-ran"; }

  // Declared first so that it is destroyed last: the server process has been stopped and waited
  // for before its folder goes.
  TempDir dir;
  testing::TestSigner signer;
  // Optional because the server can start only once the site folder and the certificate exist,
  // which is in SetUp.
  std::optional<UpdateServer> server;
  FakeContext context;
  Harness harness{command::update_command_bindings()};
};

// What offer("1.8.0") must turn into. Each language gets the text after its marker, the Intro
// before the first marker is dropped, and the date 2025-03-23T09:05:00+09:00 is rewritten with an
// hour that has no leading zero.
constexpr std::string_view kAvailable =
    R"({"Available":{"version":"1.8.0","release_note_en":"Fixed A\n","release_note_ja":"A を修正\n","date":"2025-03-23 9:05:00.0 +09:00:00"}})";

TEST_F(UpdateServerTest, CheckAnswersByManifestAndChannel) {
  serve("latest.json", offer("1.8.0"));
  auto traced = harness.invoke_traced("check_for_updates");
  EXPECT_EQ(traced.answer, ok(std::string(kAvailable)));
  EXPECT_NE(traced.log.find("check_for_updates (handle: \"[REDACTED]\")"), std::string::npos);
  EXPECT_NE(traced.log.find("Trying to get updater (endpoints: [\"https://" + server->host() + "/bin/Tessaron/latest.json\"])"),
            std::string::npos) << traced.log;
  EXPECT_NE(traced.log.find("Successfully acquired updater (version: Some(\"1.8.0\"))"), std::string::npos);
  EXPECT_EQ(requests(), "/bin/Tessaron/latest.json application/json\n");

  serve("latest.json", offer("1.7.0"));
  traced = harness.invoke_traced("check_for_updates");
  EXPECT_EQ(traced.answer, ok("\"Latest\""));
  EXPECT_NE(traced.log.find("Successfully acquired updater (version: None)"), std::string::npos);

  // The manifest is still in place, but the status file wins: 204 counts as having no update, not
  // as a failure.
  answer_status("latest.json", 204);
  EXPECT_EQ(harness.invoke("check_for_updates"), ok("\"Latest\""));

  answer_status("latest.json", 404);
  traced = harness.invoke_traced("check_for_updates");
  // The caller gets only null; the reason for the failure is found in the log alone.
  EXPECT_EQ(traced.answer, failed("null"));
  EXPECT_NE(traced.log.find("WARN  tessaron::app::updater] Failed to get updater: ReleaseNotFound("), std::string::npos)
      << traced.log;
}

TEST_F(UpdateServerTest, ChannelsAskTheirEndpointsInOrder) {
  answer_status("latest.json", 404);
  serve("latest@beta.json", offer("1.8.0"));
  // The store key c holds the updater target, the same key that tiny_store uses for it.
  harness.handle->store["c"] = boost::json::value("Beta");
  EXPECT_EQ(harness.invoke("check_for_updates"), ok(std::string(kAvailable)));
  // With the first manifest missing, the beta channel goes on to its second endpoint.
  EXPECT_EQ(requests(), "/bin/Tessaron/latest.json application/json\n/bin/Tessaron/latest@beta.json application/json\n");

  fs::remove(bin() / "latest.json.status");
  // The first endpoint now gives a usable manifest with nothing newer. That settles the check,
  // although the beta manifest still offers 1.8.0.
  serve("latest.json", offer("1.7.0"));
  // The log grows with every request, so it is removed to leave only those of the next check.
  fs::remove(site() / "requests.log");
  EXPECT_EQ(harness.invoke("check_for_updates"), ok("\"Latest\""));
  EXPECT_EQ(requests(), "/bin/Tessaron/latest.json application/json\n");  // the second is not asked

  harness.handle->store["c"] = boost::json::value("Patch");
  serve("latest@v1.7.json", offer("1.7.1"));
  fs::remove(site() / "requests.log");
  auto answer = harness.invoke("check_for_updates");
  EXPECT_TRUE(answer && answer->ok && answer->json.find("\"version\":\"1.7.1\"") != std::string::npos);
  EXPECT_EQ(requests(), "/bin/Tessaron/latest@v1.7.json application/json\n");
}

TEST_F(UpdateServerTest, ANewerVersionWithoutOurPlatformFailsTheCheck) {
  // The version is newer but the only package is for another system. That is an error, not the
  // answer Latest.
  serve("latest.json", R"({"version":"1.8.0","platforms":{"windows-x86_64":{"url":"https://x/y","signature":"s"}}})");
  auto traced = harness.invoke_traced("check_for_updates");
  EXPECT_EQ(traced.answer, failed("null"));
  EXPECT_NE(traced.log.find("Failed to get updater: TargetNotFound(\"linux-x86_64\")"), std::string::npos) << traced.log;
}

TEST_F(UpdateServerTest, InstallerRunsOnlyWhenItsSignatureHolds) {
  serve("latest.json", offer("1.8.0", /*tamper=*/true));
  auto traced = harness.invoke_traced("run_updater");
  EXPECT_EQ(traced.answer, failed("null"));
  EXPECT_NE(traced.log.find("Failed to download and install updates: Minisign(\"the signature does not match the package\")"),
            std::string::npos) << traced.log;
  // The application exits only to make way for an installer, so a refused package must leave it
  // running.
  EXPECT_TRUE(harness.handle->exit_codes.empty());

  answer_status("tessaron-installer.run", 404);
  serve("latest.json", offer("1.8.0"));
  // The manifest can still be fetched, so this failure comes from the download step and not from
  // the check.
  answer_status("tessaron-installer.run", 404);
  traced = harness.invoke_traced("run_updater");
  EXPECT_EQ(traced.answer, failed("null"));
  EXPECT_NE(traced.log.find("Failed to download and install updates: Network(\"Download request failed with status: 404 Not Found\")"),
            std::string::npos) << traced.log;
  EXPECT_NE(requests().find("/bin/Tessaron/tessaron-installer.run application/octet-stream"), std::string::npos);
  // Covers both attempts above: neither the changed package nor the failed download started
  // anything.
  EXPECT_FALSE(fs::exists(marker()));

  fs::remove(bin() / "tessaron-installer.run.status");
  EXPECT_EQ(harness.invoke("run_updater"), ok("null"));
  EXPECT_EQ(harness.handle->exit_codes, std::vector<int>{0});
  // The installer is a separate process and may still be starting when the command answers, so its
  // marker is waited for.
  test_support::eventually([&] { return fs::exists(marker()); }, std::chrono::seconds(10));
  EXPECT_TRUE(fs::exists(marker()));

  serve("latest.json", offer("1.7.0"));
  // Unlike the check, running the updater with nothing newer is a failure, and the exit count
  // stays at the one from before.
  EXPECT_EQ(harness.invoke("run_updater"), failed("null"));
  EXPECT_EQ(harness.handle->exit_codes.size(), 1u);
}

TEST_F(UpdateServerTest, ZipPackagesStartOnlyTheirInstallerAfterASafeUnpack) {
  using testing::ZipEntry;
  // The test folder's own name is part of this one, so a file left by another run cannot be
  // mistaken for an escape.
  const std::string escape_name = "tessaron-escape-" + dir.path().filename().string() + ".sh";
  // The mode carries the Unix file type along with the permissions; the link case below differs
  // from a plain file only by that type.
  const ZipEntry installer{"tessaron-installer.run", installer_script(), S_IFREG | 0755};
  // Leaves a file of its own when run, which shows whether anything besides the installer was
  // started.
  const ZipEntry companion{"lib/companion.sh", "#!/bin/sh\ntouch '" + (dir.path() / "companion-ran").string() + "'\n",
                           S_IFREG | 0755};
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
    bool tamper;
    std::string log_has;  // empty: the installer runs
  };
  // Except for the first row, every package is correctly signed, so those refusals come from
  // looking at the entries and not from the signature.
  const Case cases[] = {
      {"changed after signing", {installer}, true,
       "Failed to download and install updates: Minisign(\"the signature does not match the package\")"},
      {"an entry escaping the folder", {installer, {"../" + escape_name, "#!/bin/sh\n", S_IFREG | 0755}}, false,
       R"(Failed to download and install updates: Installer("the package entry \"../)" + escape_name +
           R"(\" would land outside the folder"))"},
      {"a link", {{"tessaron-installer.run", "/bin/sh", S_IFLNK | 0777}}, false,
       R"(Installer("the package entry \"tessaron-installer.run\" is a link or a special file"))"},
      {"no installer of the package's name", {companion}, false,
       R"(Installer("the package holds no installer \"tessaron-installer.run\""))"},
      {"the installer with a companion", {installer, companion}, false, ""},
  };
  for (const auto& c : cases) {
    // Clears the marker and the exit codes so that each case is judged by its own run alone.
    fs::remove(marker());
    serve("latest.json", offer_package("1.8.0", "tessaron-installer.run.zip", testing::make_zip(c.entries), c.tamper));
    harness.handle->exit_codes.clear();
    auto traced = harness.invoke_traced("run_updater");
    if (!c.log_has.empty()) {
      EXPECT_EQ(traced.answer, failed("null")) << c.what;
      EXPECT_NE(traced.log.find(c.log_has), std::string::npos) << c.what << "\n" << traced.log;
      EXPECT_TRUE(harness.handle->exit_codes.empty()) << c.what;
      EXPECT_FALSE(fs::exists(marker())) << c.what;
      continue;
    }
    EXPECT_EQ(traced.answer, ok("null")) << c.what;
    EXPECT_EQ(harness.handle->exit_codes, std::vector<int>{0});
    // Waits for content and not just for the file: the shell creates the marker when it opens the
    // redirection, before printf has written the path.
    test_support::eventually([&] { return !read_file(marker()).empty(); }, std::chrono::seconds(10));
    // The marker holds the path the script was started by, so its parent is the folder the package
    // was unpacked into.
    fs::path started = read_file(marker());
    ASSERT_EQ(started.filename(), "tessaron-installer.run") << c.what;
    // Only the owner may enter the folder (mode 0700), so other users cannot replace the installer
    // between unpacking and starting it.
    EXPECT_EQ(fs::status(started.parent_path()).permissions(), fs::perms::owner_all);
    // Index 1 is the companion, since only the last case gets this far.
    EXPECT_EQ(read_file(started.parent_path() / "lib/companion.sh"), c.entries[1].content);  // unpacked, never run
    EXPECT_FALSE(fs::exists(dir.path() / "companion-ran"));
    // The updater leaves the folder in place for the running installer, so the test removes it
    // here.
    fs::remove_all(started.parent_path());
  }
  // Looks where ../ would lead from an unpack folder that lies directly in the system's temporary
  // folder.
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / escape_name));
}

TEST_F(UpdateServerTest, WebviewActivationSendsDowngradeThenUpdateEvents) {
  context.downgrade_pending = true;
  serve("latest.json", offer("1.8.0"));
  EXPECT_EQ(harness.invoke("notify_webview_activated"), ok("null"));
  // Takes the lock for each count because the events are added while the test is polling.
  auto event_count = [&] {
    std::lock_guard lock(harness.handle->mutex);
    return harness.handle->events.size();
  };
  // The command answers before the update check has necessarily finished, and that check makes a
  // real request, hence the long limit.
  test_support::eventually([&] { return event_count() >= 2; }, std::chrono::seconds(20));
  ASSERT_EQ(event_count(), 2u);
  EXPECT_TRUE(context.activated);
  // The order is part of the contract: the downgrade alert needs no network and comes before the
  // result of the update check.
  EXPECT_EQ(harness.handle->events[0].first, "config-downgrade-alert-event");
  EXPECT_EQ(harness.handle->events[1].first, "app-update-event");
  // The event carries just true; the details of the update are left to check_for_updates.
  EXPECT_EQ(harness.handle->events[1].second, boost::json::value(true));
}

}  // namespace
}  // namespace tessaron::app::updater
