/*
 * Checks the JSON file that holds small persistent values, at two levels. The KeyValueStore tests
 * work on a file directly: set changes the value in memory, save writes the whole object, and
 * reload reports a file it cannot use. The TinyStore tests go through the free functions, which
 * find their file by TESSARON_DATA_DIR, so each of them points that variable at a new folder
 * before its first call and unsets it at the end.
 */
#include <stdlib.h>

#include <gtest/gtest.h>

#include "app/context/context.hpp"
#include "app/tiny_store/key_value_store.hpp"
#include "app/tiny_store/tiny_store.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace tessaron::app::tiny_store {
namespace {

namespace json = boost::json;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

TEST(KeyValueStore, SavesAnIndentedObjectAndKeepsForeignKeys) {
  TempDir dir;
  // The key z belongs to no setting used here; it must survive a save with its nested null intact.
  write_file(dir / "data", R"({"z":[1,{"x":null}],"e":240719})");
  auto store = KeyValueStore::open(dir / "data");
  EXPECT_EQ(store->get("e"), json::value(240719));
  EXPECT_EQ(store->get("a"), std::nullopt);
  // A new key goes to the end while e keeps its place when replaced, so the saved order is z, e,
  // a.
  store->set("a", "");
  store->set("e", 240720);
  ASSERT_TRUE(store->save().ok());
  EXPECT_EQ(read_file(dir / "data"),
            "{\n  \"z\": [\n    1,\n    {\n      \"x\": null\n    }\n  ],\n  \"e\": 240720,\n  \"a\": \"\"\n}");
  // Opening the same path again gives the same store, so two users of one file cannot overwrite
  // each other's values from separate copies.
  EXPECT_EQ(KeyValueStore::open(dir / "data"), store);
}

TEST(KeyValueStore, EmptyContainersAndMissingFiles) {
  TempDir dir;
  EXPECT_EQ(to_indented_json(json::object{}), "{}");
  EXPECT_EQ(to_indented_json(json::object{{"a", json::array{}}}), "{\n  \"a\": []\n}");
  // Constructing a store does not fail on a missing file; the first reload reports it. Valid JSON
  // whose top level is not an object is refused too.
  KeyValueStore store(dir / "data");
  EXPECT_FALSE(store.reload().ok());
  write_file(dir / "data", "[1]");
  EXPECT_FALSE(store.reload().ok());
}

TEST(KeyValueStore, AFileThatCannotBeUsedIsKeptBeforeTheFirstSave) {
  // Three ways to be unusable: text that does not parse, valid JSON that is an array, and an empty
  // file.
  for (const char* unusable : {"not json{", "[1,2]", ""}) {
    TempDir dir;
    write_file(dir / "data", unusable);
    KeyValueStore store(dir / "data");
    EXPECT_FALSE(store.reload().ok()) << unusable;
    store.set("a", "");
    ASSERT_TRUE(store.save().ok()) << unusable;
    // The first save must set the old bytes aside unchanged before it writes, since the store
    // could not take over anything from them.
    EXPECT_EQ(read_file(dir / "data.unreadable"), unusable);
    EXPECT_EQ(read_file(dir / "data"), "{\n  \"a\": \"\"\n}");
    // Later saves replace our own file only.
    store.set("a", "again");
    ASSERT_TRUE(store.save().ok());
    EXPECT_EQ(read_file(dir / "data.unreadable"), unusable);
  }
  // A missing file leaves nothing to keep.
  TempDir dir;
  KeyValueStore store(dir / "data");
  EXPECT_FALSE(store.reload().ok());
  ASSERT_TRUE(store.save().ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "data.unreadable"));
}

TEST(KeyValueStore, AFileThatCannotBeKeptIsNotOverwritten) {
  TempDir dir;
  write_file(dir / "data", "not json{");
  write_file(dir / "data.unreadable" / "x", "");  // a folder in the way of both copy and move
  KeyValueStore store(dir / "data");
  (void)store.reload();
  store.set("a", "");
  // Losing the new value is preferred to losing the user's file: with no way to keep the old
  // content, save fails and data stays as it was.
  EXPECT_FALSE(store.save().ok());
  EXPECT_EQ(read_file(dir / "data"), "not json{");
}

TEST(TinyStore, FlagsLiveUnderTheirOneLetterKeysInData) {
  TempDir dir;
  ::setenv("TESSARON_DATA_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(tiny_store_get(TinyStoreKey::FirstLaunchMarker), std::nullopt);
  tiny_store_set(TinyStoreKey::FirstLaunchMarker, "");
  tiny_store_set(TinyStoreKey::UpdaterTarget, "Beta");
  record_app_version("1.2.3");
  // The flag is read from the process-wide context, so it stays set after this test.
  EXPECT_TRUE(context::app_context()->read()->is_initialized);
  EXPECT_EQ(tiny_store_get(TinyStoreKey::UpdaterTarget), json::value("Beta"));
  // Each setter has already written the file by the time it returns; no separate save is called
  // here.
  EXPECT_EQ(read_file(dir / "data"), "{\n  \"a\": \"\",\n  \"c\": \"Beta\",\n  \"d\": \"1.2.3\"\n}");
  EXPECT_EQ(tiny_store_key_name(TinyStoreKey::UsbDriverVersion), "e");
  ::unsetenv("TESSARON_DATA_DIR");
}

// A look-up reloads the file; a file it cannot use is a warning, and the store
// goes on with what it holds.
TEST(TinyStore, LookUpWarnsWhenTheFileCannotBeUsed) {
  test_support::install_logger_once();
  TempDir dir;
  ::setenv("TESSARON_DATA_DIR", dir.path().c_str(), 1);
  struct Case {
    const char* content;  // nullptr: no file
    const char* warning;
  };
  for (const Case c : {Case{nullptr, "| Cannot open "}, Case{"[1]", "| Cannot read "}}) {
    // The second pass needs the name free as well; remove on a missing file is not an error.
    std::filesystem::remove(dir / "data");
    if (c.content != nullptr) write_file(dir / "data", c.content);
    // The capture starts after the file is prepared, so the single expected line can come only
    // from the look-up.
    test_support::LogCapture capture;
    EXPECT_EQ(tiny_store_get(TinyStoreKey::UsbDriverVersion), std::nullopt);
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u) << capture.text();
    EXPECT_NE(lines[0].find("WARN  tessaron::prelude::error]"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.warning), std::string::npos) << lines[0];
  }
  ::unsetenv("TESSARON_DATA_DIR");
}

}  // namespace
}  // namespace tessaron::app::tiny_store
