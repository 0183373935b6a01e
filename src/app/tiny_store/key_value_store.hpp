#pragma once
// A small JSON object file of application flags: get and set values by key
// in memory, save the whole object (two-space indentation) atomically.
// Access to one store is serialised; all operations may be called from any
// thread.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "prelude/result.hpp"

namespace tessaron::app::tiny_store {

class KeyValueStore {
 public:
  // The one store bound to this path, loaded from its file when there is one.
  static std::shared_ptr<KeyValueStore> open(const std::filesystem::path& path);

  explicit KeyValueStore(std::filesystem::path path) : path_(std::move(path)) {}

  // Reads the file again; fails when it is missing, unreadable or not a JSON object.
  prelude::Result<void> reload();
  std::optional<boost::json::value> get(std::string_view key) const;
  void set(std::string_view key, boost::json::value value);
  // A file that is there but could not be used is first kept as "<name>.unreadable";
  // where that fails, nothing is written.
  prelude::Result<void> save();

  // Returns once no store's save is under way: every set is saved at once, and the
  // process may end only after the file of the last one is written.
  static void finish_saves();

 private:
  prelude::Result<void> keep_unusable_file();

  std::filesystem::path path_;
  mutable std::mutex mutex_;
  boost::json::object values_;
  bool file_unusable_ = false;
};

// The text of a JSON value with two-space indentation, as the file holds it.
std::string to_indented_json(const boost::json::value& value);

}  // namespace tessaron::app::tiny_store
