#pragma once
// Small records covering every shape the schemas use, for reader and writer
// tests that need short texts with countable positions.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "config_entity/v27/shared_enums.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::fixture {

enum class Size : std::uint8_t { S, M, L };
TESSARON_ENUM(Size, S, M, L)

enum class Phase : std::uint8_t { Basic, VR };
TESSARON_ENUM(Phase, Basic, VR)

// The tagged enumerations of the schema itself serve as samples.
using SetId = v27::ControllerBindingSetId;
using Preference = v27::ControllerBindingSetPreference;

struct Flag {
  bool is_enabled = false;
  bool operator==(const Flag&) const = default;
};
TESSARON_RECORD(Flag, is_enabled)

struct Pair {
  std::int32_t min = 0;
  std::int32_t max = 0;
  bool operator==(const Pair&) const = default;
};
TESSARON_RECORD(Pair, min, max)

struct Counts {
  std::uint8_t small = 0;
  std::uint16_t medium = 0;
  std::uint32_t large = 0;
  bool operator==(const Counts&) const = default;
};
TESSARON_RECORD(Counts, small, medium, large)

struct Poses {
  FixedArray<float, 3> pose{};
  bool operator==(const Poses&) const = default;
};
TESSARON_RECORD(Poses, pose)

struct Choice {
  Size size = Size::M;
  std::optional<Phase> phase = Phase::Basic;
  bool operator==(const Choice&) const = default;
};
TESSARON_RECORD(Choice, size, phase)

struct Pref {
  Preference pref;
  bool operator==(const Pref&) const = default;
};
TESSARON_RECORD(Pref, pref)

struct Named {
  Map<std::string, Pair> items;
  Set<std::string> read;
  bool operator==(const Named&) const = default;
};
TESSARON_RECORD(Named, items, read)

struct Keyed {
  Map<Size, Flag> by_size;
  bool operator==(const Keyed&) const = default;
};
TESSARON_RECORD(Keyed, by_size)

struct Text {
  std::string name;
  bool operator==(const Text&) const = default;
};
TESSARON_RECORD(Text, name)

struct Numbers {
  List<float> values;
  bool operator==(const Numbers&) const = default;
};
TESSARON_RECORD(Numbers, values)

// An older layout: a member stored under another key, and a member that
// older files may leave out.
struct Legacy {
  Flag orbisk;
  std::uint32_t port = 9000;
  bool operator==(const Legacy&) const = default;
};
TESSARON_RECORD(Legacy, orbisk, port)
TESSARON_RENAMED_KEYS(Legacy, {"orbisk", "q3817"})
TESSARON_DEFAULTED_FIELDS(Legacy, "port")

struct Node {
  List<Node> children;
  bool operator==(const Node&) const = default;
};
TESSARON_RECORD(Node, children)

}  // namespace tessaron::config_entity::fixture
