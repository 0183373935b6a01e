/*
 * Keeps a file's JSON object in memory and writes it back whole as indented text. open gives
 * callers of one path the same store while somebody holds it; get and set touch memory only, so
 * changes reach the disk with save. Saves take a process-wide lock first and the store's own mutex
 * second. A file that exists but cannot be read is marked by reload and set aside by the next
 * save.
 */
#include "app/tiny_store/key_value_store.hpp"

#include <fstream>
#include <iterator>
#include <map>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "app/file_io/atomic_write.hpp"

namespace tessaron::app::tiny_store {
namespace {

namespace json = boost::json;

// Continues the current line and recurses for nested values: at depth 1, members get 4 spaces and
// the closing bracket 2. Scalars and empty containers go to the compact serializer, so {} stays on
// one line.
void append_indented(std::string& out, const json::value& value, std::size_t depth) {
  const std::string indent((depth + 1) * 2, ' ');
  const std::string closing_indent(depth * 2, ' ');
  if (value.is_object() && !value.get_object().empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& entry : value.get_object()) {
      if (!first) out += ",\n";
      first = false;
      // Serialised as a JSON string so that quotes and control characters in a key are escaped.
      out += indent + json::serialize(json::string(entry.key())) + ": ";
      append_indented(out, entry.value(), depth + 1);
    }
    out += "\n" + closing_indent + "}";
  } else if (value.is_array() && !value.get_array().empty()) {
    out += "[\n";
    bool first = true;
    for (const auto& element : value.get_array()) {
      if (!first) out += ",\n";
      first = false;
      out += indent;
      append_indented(out, element, depth + 1);
    }
    out += "\n" + closing_indent + "]";
  } else {
    out += json::serialize(value);
  }
}

// Held by every save while it writes, so that finish_saves can wait for them.
std::mutex& saves_under_way() {
  static auto* lock = new std::mutex;  // used until the process ends, never freed
  return *lock;
}

}  // namespace

std::string to_indented_json(const json::value& value) {
  std::string out;
  append_indented(out, value, 0);
  return out;
}

std::shared_ptr<KeyValueStore> KeyValueStore::open(const std::filesystem::path& path) {
  static std::mutex registry_mutex;
  static std::map<std::filesystem::path, std::weak_ptr<KeyValueStore>> registry;
  std::lock_guard lock(registry_mutex);
  // The registry holds weak pointers, so a store that nobody holds is freed and the next open
  // reads the file again.
  if (auto store = registry[path].lock()) return store;
  // The registry stays locked through the first load, so two openers of one path cannot build two
  // stores.
  auto store = std::make_shared<KeyValueStore>(path);
  (void)store->reload();
  registry[path] = store;
  return store;
}

prelude::Result<void> KeyValueStore::reload() {
  auto unusable = [this](prelude::Error error) -> prelude::Result<void> {
    std::error_code ignored;
    // Links are not followed, so a dangling link counts as existing. A missing file leaves nothing
    // to keep and is not marked.
    const bool exists = std::filesystem::symlink_status(path_, ignored).type() != std::filesystem::file_type::not_found;
    std::lock_guard lock(mutex_);
    file_unusable_ = exists;
    return error;
  };
  std::ifstream in(path_, std::ios::binary);
  if (!in) return unusable(prelude::make_error("Cannot open {}", path_.string()));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  boost::system::error_code error;
  json::value parsed = json::parse(text, error);
  if (error) return unusable(prelude::make_error("Cannot read {}: {}", path_.string(), error.message()));
  if (!parsed.is_object()) return unusable(prelude::make_error("Cannot read {}: not a JSON object", path_.string()));
  std::lock_guard lock(mutex_);
  // Replaced only after the whole text has parsed, so a failed reload keeps the earlier values.
  values_ = std::move(parsed.get_object());
  file_unusable_ = false;
  return {};
}

prelude::Result<void> KeyValueStore::keep_unusable_file() {
  std::filesystem::path kept = path_;
  kept += ".unreadable";
  std::error_code copy_error;
  // Copying leaves the original in place until the new file replaces it. A file without read
  // permission cannot be copied but may still be renamed, hence the second attempt. An earlier
  // kept file is overwritten.
  std::filesystem::copy_file(path_, kept, std::filesystem::copy_options::overwrite_existing, copy_error);
  if (!copy_error) return {};
  std::error_code move_error;
  std::filesystem::rename(path_, kept, move_error);
  if (!move_error) return {};
  return prelude::make_error("Cannot keep {} as {}: {}; {}", path_.string(), kept.string(), copy_error.message(),
                             move_error.message());
}

std::optional<json::value> KeyValueStore::get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->value();
}

void KeyValueStore::set(std::string_view key, json::value value) {
  std::lock_guard lock(mutex_);
  values_[key] = std::move(value);
}

// Takes the lock and drops it at once: this waits for a save in progress but does not hold back
// later ones.
void KeyValueStore::finish_saves() { std::lock_guard wait(saves_under_way()); }

prelude::Result<void> KeyValueStore::save() {
  // Taken before the text is made, so an older text cannot overwrite a newer one.
  std::lock_guard saving(saves_under_way());
  std::string text;
  bool keep_first = false;
  {
    std::lock_guard lock(mutex_);
    // Text and mark are taken together; get and set wait for the formatting but not for the disk.
    text = to_indented_json(values_);
    keep_first = file_unusable_;
  }
  if (keep_first) {
    auto kept = keep_unusable_file();
    // Without a kept copy nothing is written, so the unreadable content is not lost.
    if (!kept) return kept;
  }
  auto written = file_io::write_file_atomically(path_, text);
  if (written) {
    std::lock_guard lock(mutex_);
    file_unusable_ = false;
  }
  return written;
}

}  // namespace tessaron::app::tiny_store
