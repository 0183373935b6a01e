/*
 * Turns the text of the paths file into an OpenVRPaths, or into an error that names the first
 * problem found. The text is parsed into a DOM, and both accepted forms, array and object, then go
 * through read_field slot by slot. An object's text is run through a second, event-based parser
 * first, because repeated keys can no longer be seen in the DOM.
 */
#include "openvr_driver/openvr_paths.hpp"

#include <array>
#include <set>

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/parse.hpp>

#include "config_entity/value_read.hpp"

namespace tessaron::openvr_driver {
namespace {

namespace json = boost::json;
using prelude::make_error;
using prelude::Result;
namespace value_read = config_entity::value_read;

// The order is part of the logic: it gives the positions in the array form, the slots in
// read_field's switch and the two required indexes in parse_openvr_paths. Change all of them
// together.
constexpr std::array<std::string_view, 6> kFields = {"config", "external_drivers", "jsonid", "log", "runtime", "version"};

// Finds a key that occurs twice in the top-level object; the DOM keeps only one.
struct DuplicateKeyHandler {
  // The parser requires these four limits from its handler; the largest size_t means no limit, so
  // this pass doesn't refuse a size that the DOM parse accepted.
  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);
  // Counts open objects and arrays alike, so it is 1 only directly inside the outermost container.
  int depth = 0;
  std::string key;
  std::set<std::string> seen;
  std::optional<std::string> duplicate;

  bool on_document_begin(json::error_code&) { return true; }
  bool on_document_end(json::error_code&) { return true; }
  bool on_object_begin(json::error_code&) { ++depth; return true; }
  bool on_object_end(std::size_t, json::error_code&) { --depth; return true; }
  bool on_array_begin(json::error_code&) { ++depth; return true; }
  bool on_array_end(std::size_t, json::error_code&) { --depth; return true; }
  // The parser may deliver a key in pieces. They gather here until on_key brings the last one.
  bool on_key_part(json::string_view s, std::size_t, json::error_code&) { key.append(s); return true; }
  bool on_key(json::string_view s, std::size_t, json::error_code&) {
    key.append(s);
    // Only top-level keys count, and the first repeat is kept. In {"log":null,"x":{"log":[]}} the
    // inner "log" comes at depth 2 and is no duplicate; a second "log" beside "x" would be.
    if (depth == 1 && !seen.insert(key).second && !duplicate) duplicate = key;
    // Cleared at every depth, or the next key would be appended to this one.
    key.clear();
    return true;
  }
  bool on_string_part(json::string_view, std::size_t, json::error_code&) { return true; }
  bool on_string(json::string_view, std::size_t, json::error_code&) { return true; }
  bool on_number_part(json::string_view, json::error_code&) { return true; }
  bool on_int64(std::int64_t, json::string_view, json::error_code&) { return true; }
  bool on_uint64(std::uint64_t, json::string_view, json::error_code&) { return true; }
  bool on_double(double, json::string_view, json::error_code&) { return true; }
  bool on_bool(bool, json::error_code&) { return true; }
  bool on_null(json::error_code&) { return true; }
  bool on_comment_part(json::string_view, json::error_code&) { return true; }
  bool on_comment(json::string_view, json::error_code&) { return true; }
};

// Meant for text that json::parse has already accepted, which is why the error code is not looked
// at. The false argument tells the parser that no more input follows.
std::optional<std::string> duplicate_key(std::string_view text) {
  json::basic_parser<DuplicateKeyHandler> parser(json::parse_options{});
  json::error_code ec;
  parser.write_some(false, text.data(), text.size(), ec);
  return parser.handler().duplicate;
}

// Keeps null and [] apart: null gives an unset optional, [] a set but empty list. One element that
// is not a string fails the whole list.
Result<std::optional<std::vector<std::string>>> read_string_list(const json::value& v) {
  if (v.is_null()) return std::optional<std::vector<std::string>>{};
  if (!v.is_array()) return value_read::invalid_type(v, "a sequence");
  std::vector<std::string> list;
  for (const auto& element : v.get_array()) {
    auto text = value_read::read_string(element);
    if (!text) return text.error();
    list.push_back(std::move(text).value());
  }
  return std::optional(std::move(list));
}

// Stores one field's value; `slot` is its position in kFields.
Result<void> read_field(OpenVRPaths& paths, std::size_t slot, const json::value& v) {
  // Assigns only after the list was read in full, so a failed read leaves the field as it was.
  auto list_into = [&](std::optional<std::vector<std::string>>& field) -> Result<void> {
    auto list = read_string_list(v);
    if (!list) return list.error();
    field = std::move(list).value();
    return {};
  };
  switch (slot) {
    case 0: return list_into(paths.config);
    case 1: return list_into(paths.external_drivers);
    case 3: return list_into(paths.log);
    case 4: return list_into(paths.runtime);
    case 2: {
      auto text = value_read::read_string(v);
      if (!text) return text.error();
      paths.jsonid = std::move(text).value();
      return {};
    }
    // Reached for slot 5, the version, as callers pass only positions within kFields.
    default: {
      auto number = value_read::read_i32(v);
      if (!number) return number.error();
      paths.version = number.value();
      return {};
    }
  }
}

}  // namespace

Result<OpenVRPaths> parse_openvr_paths(std::string_view text) {
  json::error_code ec;
  json::value document = json::parse(json::string_view(text.data(), text.size()), ec);
  if (ec) return make_error("{}", ec.message());

  OpenVRPaths paths;
  if (document.is_array()) {
    const auto& values = document.get_array();
    // Positions carry the meaning here, so no value may be left out: a list without content must
    // be written as null or []. Five values are an error even if the missing one is a list.
    if (values.size() != kFields.size()) {
      return make_error("invalid length {}, expected struct OpenVRPaths with 6 elements", values.size());
    }
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      if (auto r = read_field(paths, i, values[i]); !r) return r.error();
    }
    return paths;
  }
  if (!document.is_object()) return value_read::invalid_type(document, "struct OpenVRPaths");
  // Checked before any field is read, so a repeated key is reported ahead of a wrong type or a
  // missing field. Unknown keys count too.
  if (auto key = duplicate_key(text)) return make_error("duplicate field `{}`", *key);
  const auto& object = document.get_object();
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    const json::value* v = object.if_contains(kFields[i]);
    if (v == nullptr) {
      // Only jsonid (2) and version (5) are required; an absent list stays unset. {"jsonid":"a"}
      // passes slots 0 to 4 and fails at 5 with "missing field `version`".
      if (i == 2 || i == 5) return make_error("missing field `{}`", kFields[i]);
      continue;
    }
    if (auto r = read_field(paths, i, *v); !r) return r.error();
  }
  return paths;
}

}  // namespace tessaron::openvr_driver
