/*
 * Checks which environment variable decides the data folder, and what resolving a path inside that
 * folder does on disk. The tests change variables of the whole process, so each is unset before
 * another source is tried.
 */
#include "app/config/data_path.hpp"

#include <stdlib.h>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace tessaron::app::config {
namespace {

TEST(DataPath, FolderComesFromTheEnvironment) {
  ::setenv("TESSARON_DATA_DIR", "/tmp/override", 1);
  // The override is used exactly as given, whereas the other two sources get the application's own
  // folder name appended.
  EXPECT_EQ(app_data_dir(), std::filesystem::path("/tmp/override"));
  ::unsetenv("TESSARON_DATA_DIR");
  ::setenv("XDG_DATA_HOME", "/tmp/data-home", 1);
  EXPECT_EQ(app_data_dir(), std::filesystem::path("/tmp/data-home/com.quillmark.tessaron"));
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(app_data_dir(), std::filesystem::path("/home/someone/.local/share/com.quillmark.tessaron"));
}

TEST(DataPath, PathsAreMadeReadyForUse) {
  test_support::TempDir dir;
  ::setenv("TESSARON_DATA_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(resolve_app_data_path("log/app.log"), dir / "log/app.log");
  // The parent folder is created but the file itself is not, so a caller can open it for writing
  // straight away.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "log"));
  EXPECT_FALSE(std::filesystem::exists(dir / "log/app.log"));

  // An empty folder standing where the file belongs is removed.
  std::filesystem::create_directory(dir / "config");
  EXPECT_EQ(resolve_app_data_path("config"), dir / "config");
  EXPECT_FALSE(std::filesystem::exists(dir / "config"));

  // A folder with something in it is not deleted, so the path cannot be used and no value comes
  // back.
  std::filesystem::create_directories(dir / "data/inside");
  EXPECT_EQ(resolve_app_data_path("data"), std::nullopt);
  ::unsetenv("TESSARON_DATA_DIR");
}

}  // namespace
}  // namespace tessaron::app::config
