#pragma once
// The strict reader: reads a described type straight from the JSON text, in
// one pass, without a document in between.
//
// Records are read as objects (keys in any order, unknown keys skipped,
// duplicates refused, required keys checked at the close) or as arrays of
// their fields in declaration order. Enumerations are read as a variant name
// or an object of one key. The first problem ends the read with its text and
// position: "missing field `news` at line 1 column 2".
#include <bitset>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "config_entity/json_reader.hpp"
#include "config_entity/vocabulary.hpp"
#include "prelude/result.hpp"

namespace tessaron::config_entity {

template <class T>
T read_value(JsonReader& reader);

namespace detail {

template <class T>
constexpr std::string_view integer_name() {
  if constexpr (std::is_same_v<T, std::uint8_t>) return "u8";
  if constexpr (std::is_same_v<T, std::uint16_t>) return "u16";
  if constexpr (std::is_same_v<T, std::uint32_t>) return "u32";
  if constexpr (std::is_same_v<T, std::uint64_t>) return "u64";
  if constexpr (std::is_same_v<T, std::int32_t>) return "i32";
  if constexpr (std::is_same_v<T, std::int64_t>) return "i64";
}

// Variant names as the unknown-variant error lists them: "`A`", "`A` or `B`",
// "one of `A`, `B`, `C`".
std::string variant_list_text(std::span<const std::string_view> names);

template <class E>
std::string expected_variants() {
  static constexpr auto names = variant_names<E>();
  return variant_list_text(names);
}

template <class E>
std::size_t variant_or_fail(JsonReader& reader, std::string_view name) {
  const std::size_t index = variant_index_of<E>(name);
  if (index == variant_names<E>().size()) {
    reader.fail_here(fmt::format("unknown variant `{}`, expected {}", name, expected_variants<E>()));
  }
  return index;
}

template <class E, std::size_t... I>
E make_variant(JsonReader& reader, std::size_t index, bool with_payload, std::index_sequence<I...>) {
  E out{};
  auto make_one = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
    using Alternative = std::variant_alternative_t<J, decltype(E::value)>;
    if constexpr (PayloadVariant<Alternative>) {
      if (!with_payload) JsonReader::fail_unplaced("invalid type: unit variant, expected newtype variant");
      Alternative alternative{};
      alternative.value = read_value<decltype(alternative.value)>(reader);
      out.value.template emplace<J>(std::move(alternative));
    } else {
      if (with_payload) {
        if (reader.expect_value() != 'n') reader.fail_invalid_type("unit");
        reader.eat();
        reader.read_ident("ull");
      }
      out.value.template emplace<J>();
    }
  };
  ((index == I ? make_one(std::integral_constant<std::size_t, I>{}) : void()), ...);
  return out;
}

// The variant named at the reader: for a plain enumeration only unit
// variants exist; for a tagged one, `with_payload` says whether the name
// was an object key with its value after the colon.
template <class E>
E variant_from_name(JsonReader& reader, std::size_t index, bool with_payload) {
  if constexpr (TaggedEnum<E>) {
    return make_variant<E>(reader, index, with_payload,
                           std::make_index_sequence<std::variant_size_v<decltype(E::value)>>{});
  } else {
    if (with_payload) {
      if (reader.expect_value() != 'n') reader.fail_invalid_type("unit");
      reader.eat();
      reader.read_ident("ull");
    }
    return enum_values<E>()[index];
  }
}

template <class E>
E read_enum(JsonReader& reader) {
  const int c = reader.expect_value();
  if (c == '"') {
    reader.eat();
    const std::size_t index = variant_or_fail<E>(reader, reader.read_string());
    return variant_from_name<E>(reader, index, false);
  }
  if (c != '{') reader.fail_peeked("expected value");
  reader.enter();
  reader.eat();
  if (reader.expect_value() != '"') reader.fail_invalid_type("variant identifier");
  reader.eat();
  const std::size_t index = variant_or_fail<E>(reader, reader.read_string());
  reader.expect_colon();
  E value = variant_from_name<E>(reader, index, true);
  reader.leave();
  const int close = reader.peek_token();
  if (close == '}') {
    reader.eat();
    return value;
  }
  if (close < 0) reader.fail_here("EOF while parsing an object");
  reader.fail_here("expected value");
}

// An enumeration as a map key: a variant name in a string.
template <class E>
E read_enum_key(JsonReader& reader) {
  reader.eat();
  const std::size_t index = variant_or_fail<E>(reader, reader.read_string());
  return variant_from_name<E>(reader, index, false);
}

template <class T>
T read_integer(JsonReader& reader) {
  const int c = reader.expect_value();
  if (c != '-' && !(c >= '0' && c <= '9')) reader.fail_invalid_type(integer_name<T>());
  const JsonNumber number = reader.read_number();
  auto out_of_range = [&] {
    reader.fail_here(fmt::format("invalid value: {}, expected {}", describe_number(number), integer_name<T>()));
  };
  switch (number.kind) {
    case JsonNumber::Kind::Unsigned:
      if (number.unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) out_of_range();
      return static_cast<T>(number.unsigned_value);
    case JsonNumber::Kind::Signed:
      if (number.signed_value < static_cast<std::int64_t>(std::numeric_limits<T>::min())) out_of_range();
      return static_cast<T>(number.signed_value);
    case JsonNumber::Kind::Float:
      break;
  }
  reader.fail_here(fmt::format("invalid type: {}, expected {}", describe_number(number), integer_name<T>()));
}

float read_f32(JsonReader& reader);
bool read_bool(JsonReader& reader);
std::string read_string_value(JsonReader& reader);

// Runs one array or object body; a failure inside it that is not tied to a
// byte is placed where the container closes.
template <class Body>
auto within(JsonReader& reader, bool is_array, Body&& body) {
  try {
    return body();
  } catch (ReadFailure& failure) {
    if (!failure.offset) {
      if (is_array) {
        reader.settle_array();
      } else {
        reader.settle_object();
      }
      reader.place(failure);
    }
    throw;
  }
}

template <class T, class Insert>
void read_sequence(JsonReader& reader, std::string_view expected, Insert&& insert) {
  if (reader.expect_value() != '[') reader.fail_invalid_type(expected);
  reader.enter();
  reader.eat();
  within(reader, true, [&] {
    bool first = true;
    while (reader.next_element(first)) insert(read_value<T>(reader));
    reader.end_array();
  });
  reader.leave();
}

template <class T, std::size_t N>
std::array<T, N> read_fixed_array(JsonReader& reader) {
  const auto expected = [] { return fmt::format("an array of length {}", N); };
  if (reader.expect_value() != '[') reader.fail_invalid_type(expected());
  reader.enter();
  reader.eat();
  std::array<T, N> out{};
  within(reader, true, [&] {
    bool first = true;
    for (std::size_t i = 0; i < N; ++i) {
      if (!reader.next_element(first)) {
        JsonReader::fail_unplaced(fmt::format("invalid length {}, expected {}", i, expected()));
      }
      out[i] = read_value<T>(reader);
    }
    reader.end_array();
  });
  reader.leave();
  return out;
}

template <class K, class V>
Map<K, V> read_map(JsonReader& reader) {
  if (reader.expect_value() != '{') reader.fail_invalid_type("a map");
  reader.enter();
  reader.eat();
  Map<K, V> out;
  within(reader, false, [&] {
    bool first = true;
    while (reader.next_key(first)) {
      K key;
      if constexpr (std::is_same_v<K, std::string>) {
        reader.eat();
        key = std::string(reader.read_string());
      } else {
        key = read_enum_key<K>(reader);
      }
      reader.expect_colon();
      // Written maps are sorted, so the end is the place to look first.
      out.insert_or_assign(out.end(), std::move(key), read_value<V>(reader));
    }
    reader.end_object();
  });
  reader.leave();
  return out;
}

template <class T>
constexpr std::string_view struct_name() {
  return type_name<T>();
}

template <class T>
std::string array_form_name() {
  constexpr std::size_t n = field_count<T>;
  return fmt::format("struct {} with {} element{}", struct_name<T>(), n, n == 1 ? "" : "s");
}

template <class T, class Member>
using MemberType = std::remove_cvref_t<decltype(std::declval<T&>().*Member::pointer)>;

template <class T>
const T& record_defaults() {
  static const T defaults{};
  return defaults;
}

// A record's fields as they are read, each empty until its key or element
// comes. The record is built from them at the close, so that a field read
// from the text never runs its default member initializer first (some
// defaults are whole maps of bindings).
template <class T>
class FieldSlots {
 public:
  bool filled(std::size_t index) const { return filled_[index]; }

  template <std::size_t I>
  void read(JsonReader& reader) {
    using Field = MemberType<T, boost::mp11::mp_at_c<Members<T>, I>>;
    std::get<I>(slots_).emplace(read_value<Field>(reader));
    filled_[I] = true;
  }

  void read(JsonReader& reader, std::size_t index) {
    boost::mp11::mp_with_index<field_count<T>>(index, [&](auto I) { read<I>(reader); });
  }

  // Fields left out take their default, or none for an optional that has no
  // default of its own. The members are described in declaration order, so
  // the slots line up with the aggregate's members.
  T build() {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return T{take<I>()...};
    }(std::make_index_sequence<field_count<T>>{});
  }

 private:
  template <class Member>
  using Slot = std::optional<MemberType<T, Member>>;

  template <std::size_t I>
  auto take() {
    using Member = boost::mp11::mp_at_c<Members<T>, I>;
    using Field = MemberType<T, Member>;
    auto& slot = std::get<I>(slots_);
    if (slot) return Field(std::move(*slot));
    if constexpr (IsOptional<Field>::value) {
      if (!fields<T>[I].defaulted) return Field(std::nullopt);
    }
    return Field(record_defaults<T>().*Member::pointer);
  }

  boost::mp11::mp_rename<boost::mp11::mp_transform<Slot, Members<T>>, std::tuple> slots_;
  std::bitset<field_count<T>> filled_;
};

template <class T>
T read_record_array(JsonReader& reader) {
  FieldSlots<T> slots;
  bool first = true;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto one = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
      if (reader.next_element(first)) {
        slots.template read<J>(reader);
      } else if (!fields<T>[J].defaulted) {
        JsonReader::fail_unplaced(fmt::format("invalid length {}, expected {}", J, array_form_name<T>()));
      }
    };
    (one(std::integral_constant<std::size_t, I>{}), ...);
  }(std::make_index_sequence<field_count<T>>{});
  reader.end_array();
  return slots.build();
}

template <class T>
T read_record_object(JsonReader& reader) {
  FieldSlots<T> slots;
  bool first = true;
  while (reader.next_key(first)) {
    reader.eat();
    const std::string_view key = reader.read_string();
    const std::size_t index = field_index<T>(key);
    if (index == field_count<T>) {
      reader.expect_colon();
      reader.skip_value();
      continue;
    }
    if (slots.filled(index)) JsonReader::fail_unplaced(fmt::format("duplicate field `{}`", fields<T>[index].key));
    reader.expect_colon();
    slots.read(reader, index);
  }
  std::size_t i = 0;
  boost::mp11::mp_for_each<Members<T>>([&](auto member) {
    const std::size_t index = i++;
    using Field = MemberType<T, decltype(member)>;
    if (!IsOptional<Field>::value && !slots.filled(index) && !fields<T>[index].defaulted) {
      JsonReader::fail_unplaced(fmt::format("missing field `{}`", fields<T>[index].key));
    }
  });
  reader.end_object();
  return slots.build();
}

template <class T>
T read_record(JsonReader& reader) {
  const int c = reader.expect_value();
  if (c != '[' && c != '{') reader.fail_invalid_type(fmt::format("struct {}", struct_name<T>()));
  const bool is_array = c == '[';
  reader.enter();
  reader.eat();
  T out = within(reader, is_array, [&] { return is_array ? read_record_array<T>(reader) : read_record_object<T>(reader); });
  reader.leave();
  return out;
}

}  // namespace detail

// Reads one value of a described type at the reader's position.
template <class T>
T read_value(JsonReader& reader) {
  if constexpr (std::is_same_v<T, bool>) {
    return detail::read_bool(reader);
  } else if constexpr (std::is_same_v<T, float>) {
    return detail::read_f32(reader);
  } else if constexpr (std::is_integral_v<T>) {
    return detail::read_integer<T>(reader);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return detail::read_string_value(reader);
  } else if constexpr (IsOptional<T>::value) {
    if (reader.expect_value() == 'n') {
      reader.eat();
      reader.read_ident("ull");
      return std::nullopt;
    }
    return read_value<typename T::value_type>(reader);
  } else if constexpr (IsList<T>::value) {
    T out;
    detail::read_sequence<typename T::value_type>(reader, "a sequence",
                                                  [&](auto&& v) { out.push_back(std::move(v)); });
    return out;
  } else if constexpr (IsSet<T>::value) {
    T out;
    detail::read_sequence<typename T::value_type>(reader, "a sequence",
                                                  [&](auto&& v) { out.insert(out.end(), std::move(v)); });
    return out;
  } else if constexpr (IsFixedArray<T>::value) {
    return detail::read_fixed_array<typename T::value_type, std::tuple_size_v<T>>(reader);
  } else if constexpr (IsMap<T>::value) {
    return detail::read_map<typename T::key_type, typename T::mapped_type>(reader);
  } else if constexpr (PlainEnum<T> || TaggedEnum<T>) {
    return detail::read_enum<T>(reader);
  } else {
    static_assert(Record<T>, "not a described configuration type");
    return detail::read_record<T>(reader);
  }
}

// Reads a whole text as one value of T with nothing but whitespace after it.
template <class T>
prelude::Result<T> parse_json(std::string_view text) {
  JsonReader reader(text);
  try {
    T value = read_value<T>(reader);
    reader.expect_end();
    return value;
  } catch (ReadFailure& failure) {
    reader.place(failure);
    return prelude::Error{reader.error_text(failure)};
  }
}

}  // namespace tessaron::config_entity
