/*
 * Runs the driver commands and the search for vrpathreg against a shell script that plays the
 * tool. The fixture points HOME at a temporary folder and clears the XDG variables, so the search
 * reads the library and paths files that a test writes there. Tests then compare the command's
 * answer, the captured log and the list of runs the script kept. The last test parses paths text
 * directly, without the tool.
 */
#include "openvr_driver/vrpathreg.hpp"

#include <sys/stat.h>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <gtest/gtest.h>

#include "command/core/app_context_port.hpp"
#include "command/driver_commands.hpp"
#include "command/harness.hpp"
#include "openvr_driver/openvr_paths.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace tessaron::openvr_driver {
namespace {

namespace fs = std::filesystem;
using command::testing::FakeContext;
using command::testing::Harness;
using command::testing::run_task;
using test_support::TempDir;
using test_support::write_file;

// A stand-in for SteamVR's tool: records each run's arguments, keeps the
// registered folders in a file and fails the verbs named by "fail_<verb>" files.
void write_fake_tool(const fs::path& tool, const fs::path& state) {
  fs::create_directories(state);
  // A run is recorded before the failure check, so failed runs count too, and a failed verb leaves
  // the registered folders unchanged. A call without arguments writes an empty line and acts as a
  // report. Removing quillmark filters with the pattern "/quillmark$", which drops a folder ending
  // in that name. The closing exit 0 hides grep's status, so finddriver without a match succeeds
  // with empty output.
  write_file(tool, "#!/bin/sh\n"
                   "state='" + state.string() + "'\n"
                   "echo \"$*\" >> \"$state/runs\"\n"
                   "verb=${1:-report}\n"
                   "touch \"$state/registered\"\n"
                   "if [ -f \"$state/fail_$verb\" ]; then echo \"$2\"; echo failed >&2; exit 3; fi\n"
                   "case $verb in\n"
                   "  adddriver) echo \"$2\" >> \"$state/registered\" ;;\n"
                   "  removedriverswithname) grep -v \"/$2\\$\" \"$state/registered\" > \"$state/kept\"; "
                   "mv \"$state/kept\" \"$state/registered\" ;;\n"
                   "  finddriver) grep \"$2\" \"$state/registered\" ;;\n"
                   "  report) echo 'External Drivers:'; cat \"$state/registered\" ;;\n"
                   "esac\n"
                   "exit 0\n");
  ::chmod(tool.c_str(), 0755);
}

struct VrpathregTest : ::testing::Test {
  void SetUp() override {
    command::testing::install_logger_once();
    ::setenv("HOME", home().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    // The space shows that the driver folder reaches the tool as one argument: the script
    // registers $2 alone, so a split path would be cut after "my".
    context.resources = dir.path() / "my resources";
    command::install_app_context(context);
  }
  fs::path home() const { return dir.path() / "home"; }
  fs::path state() const { return dir.path() / "state"; }
  fs::path library() const { return dir.path() / "library"; }
  // Writing the library file without this tool gives a library that matches but has no vrpathreg
  // in it.
  fs::path steam_tool() const { return library() / "steamapps/common/SteamVR/bin/vrpathreg.sh"; }

  // Lists two libraries, and the given id is in the second, so the search has to go past the
  // first. With 250820 the second one matches; with 999 neither does. The comment line between
  // them must be skipped by the parser.
  void write_library_folders(std::string_view app_id) {
    write_file(home() / ".local/share/Steam/steamapps/libraryfolders.vdf",
               "\"libraryfolders\"\n{\n  \"0\"\n  {\n    \"path\"  \"" + (dir.path() / "other").string() +
                   "\"\n    \"apps\" { \"228980\" \"1\" }\n  }\n  // a comment\n  \"1\"\n  {\n    \"path\"  \"" +
                   library().string() + "\"\n    \"apps\"\n    {\n      \"" + std::string(app_id) +
                   "\"  \"5630000\"\n    }\n  }\n}\n");
  }
  void write_openvr_paths(std::string_view json_text) {
    write_file(home() / ".config/openvr/openvrpaths.vrpath", json_text);
  }
  // Gives one element per run. getline keeps empty lines, so a report shows up as an empty string.
  std::vector<std::string> runs() {
    std::vector<std::string> lines;
    std::istringstream in(test_support::read_file(state() / "runs"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempDir dir;
  FakeContext context;
};

TEST_F(VrpathregTest, InstallRemovesBothNamesRegistersAndReportsTwice) {
  write_library_folders("250820");
  write_fake_tool(steam_tool(), state());
  Harness harness{command::openvr_driver_command_bindings()};
  auto traced = harness.invoke_traced("install_openvr_driver");
  EXPECT_EQ(traced.answer, command::testing::ok("null"));
  // The last path component is the driver name, which is what finddriver and the removal look for.
  fs::path folder = context.resources / "openvr/quillmark";
  // The two empty strings are the reports before and after adddriver. Both removals come first, so
  // a repeated install does not leave the folder registered twice.
  EXPECT_EQ(runs(), (std::vector<std::string>{"removedriverswithname fennick", "removedriverswithname quillmark", "",
                                              "adddriver " + folder.string(), ""}));
  EXPECT_NE(traced.log.find("tessaron::command] install_openvr_driver ()\n"), std::string::npos);
  // Tool output is logged on lines indented by four spaces. This can match the second report only,
  // since the folder is not registered at the first.
  EXPECT_NE(traced.log.find("tessaron::openvr_driver] vr:\n    External Drivers:\n    " + folder.string()),
            std::string::npos) << traced.log;
  EXPECT_EQ(traced.log.find("Failed to get openvrpaths"), std::string::npos) << traced.log;

  auto installed = harness.invoke_traced("is_openvr_driver_installed");
  EXPECT_EQ(installed.answer, command::testing::ok("true"));
  // Unlike the install command, this query leaves no line with its name in the log.
  EXPECT_EQ(installed.log.find("is_openvr_driver_installed"), std::string::npos);

  EXPECT_EQ(harness.invoke("uninstall_openvr_driver"), command::testing::ok("null"));
  // The script finds nothing and exits 0, so the answer is false and not a failure.
  EXPECT_EQ(harness.invoke("is_openvr_driver_installed"), command::testing::ok("false"));
}

TEST_F(VrpathregTest, FailedVerbsRejectWithTheirReason) {
  write_library_folders("250820");
  write_fake_tool(steam_tool(), state());
  // The script looks for these files by name, so their content does not matter.
  write_file(state() / "fail_adddriver", "");
  write_file(state() / "fail_finddriver", "");  // prints the name but exits 3
  Harness harness{command::openvr_driver_command_bindings()};
  auto traced = harness.invoke_traced("install_openvr_driver");
  const std::string reason = "Failed to run vrpathreg ([\"adddriver\", \"" +
                             (context.resources / "openvr/quillmark").string() + "\"])";
  // The rejection is a JSON string, so the quotes inside the reason have to be escaped by
  // serialising it.
  EXPECT_EQ(traced.answer, command::testing::failed(boost::json::serialize(boost::json::value(reason))));
  EXPECT_NE(traced.log.find("WARN  tessaron::openvr_driver] Failed to install driver: " + reason), std::string::npos)
      << traced.log;
  // Two removals, the first report and the failed adddriver make four.
  EXPECT_EQ(runs().size(), 4u);  // no report after the failed registration
  // The exit status decides before the output does: the printed name alone must not count as
  // installed.
  EXPECT_EQ(harness.invoke("is_openvr_driver_installed"),
            command::testing::failed(R"j("Failed to run vrpathreg ([\"finddriver\", \"quillmark\"])")j"));

  // A failed removal is only a warning during uninstall, which still answers null, while a failed
  // registration rejects the install.
  write_file(state() / "fail_removedriverswithname", "");
  auto removal = harness.invoke_traced("uninstall_openvr_driver");
  EXPECT_EQ(removal.answer, command::testing::ok("null"));
  EXPECT_NE(removal.log.find("WARN  tessaron::prelude::error] "), std::string::npos);
  EXPECT_NE(removal.log.find(" | Failed to run vrpathreg ([\"removedriverswithname\", \"quillmark\"])"),
            std::string::npos) << removal.log;
}

// The paths file stays the same through three rounds in which the library search fails for a
// different reason each time. The reason is logged, and the caller still gets the tool.
TEST_F(VrpathregTest, FallsBackToTheFirstRuntimeOfThePathsFile) {
  fs::path runtime = dir.path() / "runtime one";
  write_fake_tool(runtime / "bin/vrpathreg.sh", state());
  // The first runtime is taken although a second is listed, and the unknown key "extra" must not
  // make parsing fail.
  write_openvr_paths(R"({"jsonid":"vrpathreg","version":1,"runtime":[")" + runtime.string() +
                     R"(","/elsewhere"],"extra":{"x":[1]}})");

  // No library file at all.
  ::testing::internal::CaptureStderr();
  auto tool = locate_vrpathreg();
  std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(tool) << tool.error().message;
  EXPECT_EQ(tool.value(), runtime / "bin/vrpathreg.sh");
  EXPECT_NE(log.find("Failed to get openvrpaths : Failed to read libraryfolders"), std::string::npos) << log;

  // SteamVR in a library, but the tool is missing there.
  write_library_folders("250820");
  ::testing::internal::CaptureStderr();
  tool = locate_vrpathreg();
  log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(tool);
  EXPECT_NE(log.find("Failed to get openvrpaths : vrpathreg not found at \"" + steam_tool().string() + "\""),
            std::string::npos) << log;

  // No library holds SteamVR; the tool found is run.
  write_library_folders("999");
  auto report = run_task(log_vrpathreg_state());
  EXPECT_TRUE(report) << report.error().message;
  // Locating the tool does not run it: the two earlier searches left no line, and the single empty
  // one is this report.
  EXPECT_EQ(runs(), std::vector<std::string>{""});
}

// No library file is written here, so the paths file is the last source and its error becomes the
// result of the search.
TEST_F(VrpathregTest, PathsFileProblemsEndTheSearch) {
  // An empty, null or absent runtime gives one shared message, while jsonid and version are
  // required. 2147483648 is one more than a signed 32-bit integer can hold. An array has to give
  // all 6 elements. The bytes in the last row are not valid UTF-8, which is reported as a reading
  // problem and not as a parsing one.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"jsonid":"a","version":1,"runtime":[]})", "No runtime found"},
      {R"({"jsonid":"a","version":1,"runtime":null})", "No runtime found"},
      {R"({"jsonid":"a","version":1})", "No runtime found"},
      {R"({"version":1,"runtime":["/x"]})", "missing field `jsonid`"},
      {R"({"jsonid":"a","runtime":["/x"]})", "missing field `version`"},
      {R"({"jsonid":"a","version":2147483648,"runtime":["/x"]})",
       "invalid value: integer `2147483648`, expected i32"},
      {R"({"jsonid":"a","version":1,"version":2,"runtime":["/x"]})", "duplicate field `version`"},
      {R"(["a", 1])", "invalid length 2, expected struct OpenVRPaths with 6 elements"},
      {R"("text")", "invalid type: string \"text\", expected struct OpenVRPaths"},
      {"\xff\xfe", "Failed to read openvrpaths"},
  };
  for (auto [text, message] : cases) {
    // Each row replaces the file of the row before.
    write_openvr_paths(text);
    ::testing::internal::CaptureStderr();
    auto tool = locate_vrpathreg();
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(tool) << text;
    EXPECT_EQ(tool.error().message, message) << text;
  }
  ::unlink((home() / ".config/openvr/openvrpaths.vrpath").c_str());
  // With the file removed the message is the same as for undecodable bytes, and the report task
  // passes it on unchanged.
  EXPECT_EQ(run_task(log_vrpathreg_state()).error().message, "Failed to read openvrpaths");
}

TEST(OpenVRPaths, ObjectAndArrayForms) {
  auto object = parse_openvr_paths(R"({"runtime":["/a"],"config":null,"jsonid":"j","version":3,"log":["/l"]})");
  ASSERT_TRUE(object) << object.error().message;
  // A null config and a field absent from the text both become nullopt, and the order of the keys
  // in the object does not matter.
  EXPECT_EQ(object.value(), (OpenVRPaths{std::nullopt, std::nullopt, "j", std::vector<std::string>{"/l"},
                                         std::vector<std::string>{"/a"}, 3}));
  // The array form goes by position, in the order of the struct's fields: jsonid is third, runtime
  // fifth and version sixth.
  auto array = parse_openvr_paths(R"([null, ["/d"], "j", null, ["/r"], 4])");
  ASSERT_TRUE(array) << array.error().message;
  EXPECT_EQ(array.value().runtime, std::vector<std::string>{"/r"});
  // The object is complete, but text after its closing brace must still be refused.
  EXPECT_FALSE(parse_openvr_paths(R"({"jsonid":"j","version":1} x)"));
}

}  // namespace
}  // namespace tessaron::openvr_driver
