#pragma once
// The writer: appends the compact JSON form of a described type, members in
// declaration order, maps and sets in their (sorted) order, enumerations by
// variant name, floats in their shortest single-precision digits.
//
// Everything a description fixes is laid out once, at compile time: each
// record's keys as one text `{"a":` `,"b":` ..., each enumeration's names in
// their quotes. At run time only the values are formatted.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "config_entity/json_text.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity {

// How a float that is NaN or infinite is written.
enum class NonFinite : std::uint8_t {
  // As the nearest finite value, so that the text still reads back: the
  // configuration file, whose tree holds finite floats only.
  Nearest,
  // As null: the live documents (device state, event payloads) that the
  // front end only reads.
  Null,
};

template <NonFinite Mode = NonFinite::Nearest, class T>
void write_value(std::string& out, const T& value);

namespace detail {

// ---- Texts fixed at compile time ---------------------------------------------

constexpr std::size_t escaped_size(std::string_view text) {
  std::size_t size = 2;  // the quotes
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') {
      size += 2;
    } else if (c < 0x20) {
      size += 6;
    } else {
      size += 1;
    }
  }
  return size;
}

// The same escapes as append_json_string, for texts known at compile time.
constexpr char* escape_into(char* out, std::string_view text) {
  constexpr char hex[] = "0123456789abcdef";
  *out++ = '"';
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    char short_form = 0;
    switch (c) {
      case '"': short_form = '"'; break;
      case '\\': short_form = '\\'; break;
      case '\b': short_form = 'b'; break;
      case '\f': short_form = 'f'; break;
      case '\n': short_form = 'n'; break;
      case '\r': short_form = 'r'; break;
      case '\t': short_form = 't'; break;
      default: break;
    }
    if (short_form != 0) {
      *out++ = '\\';
      *out++ = short_form;
    } else if (c < 0x20) {
      for (char h : {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]}) *out++ = h;
    } else {
      *out++ = ch;
    }
  }
  *out++ = '"';
  return out;
}

// N texts packed into one array; piece(i) is the i-th.
template <std::size_t Size, std::size_t N>
struct PackedTexts {
  std::array<char, Size> text{};
  std::array<std::size_t, N + 1> offsets{};
  constexpr std::string_view piece(std::size_t i) const {
    return {text.data() + offsets[i], offsets[i + 1] - offsets[i]};
  }
};

// A record's keys, each with what stands before and after it: `{"first":`,
// then `,"next":` for the others.
template <class T>
constexpr std::size_t record_keys_size() {
  std::size_t size = 0;
  for (const FieldInfo& field : fields<T>) size += escaped_size(field.key) + 2;
  return size;
}

template <class T>
constexpr auto make_record_keys() {
  PackedTexts<record_keys_size<T>(), field_count<T>> packed;
  char* out = packed.text.data();
  for (std::size_t i = 0; i < field_count<T>; ++i) {
    packed.offsets[i] = static_cast<std::size_t>(out - packed.text.data());
    *out++ = i == 0 ? '{' : ',';
    out = escape_into(out, fields<T>[i].key);
    *out++ = ':';
  }
  packed.offsets[field_count<T>] = static_cast<std::size_t>(out - packed.text.data());
  return packed;
}

template <class T>
inline constexpr auto record_keys = make_record_keys<T>();

// An enumeration's variant names in their quotes.
template <class E>
constexpr std::size_t quoted_names_size() {
  std::size_t size = 0;
  for (std::string_view name : variant_names<E>()) size += escaped_size(name);
  return size;
}

template <class E>
constexpr auto make_quoted_names() {
  constexpr auto names = variant_names<E>();
  PackedTexts<quoted_names_size<E>(), names.size()> packed;
  char* out = packed.text.data();
  for (std::size_t i = 0; i < names.size(); ++i) {
    packed.offsets[i] = static_cast<std::size_t>(out - packed.text.data());
    out = escape_into(out, names[i]);
  }
  packed.offsets[names.size()] = static_cast<std::size_t>(out - packed.text.data());
  return packed;
}

template <class E>
inline constexpr auto quoted_names = make_quoted_names<E>();

// The index of a plain enumeration's value: its own number when the variants are
// numbered 0, 1, 2, ... in order, else found in the list of values.
template <class E>
constexpr bool is_densely_numbered() {
  constexpr auto values = enum_values<E>();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (static_cast<std::size_t>(values[i]) != i) return false;
  }
  return true;
}

template <class E>
std::string_view quoted_name(const E& value) {
  constexpr std::size_t count = variant_names<E>().size();
  std::size_t i = count;
  if constexpr (TaggedEnum<E>) {
    i = value.value.index();
  } else if constexpr (is_densely_numbered<E>()) {
    i = static_cast<std::size_t>(value);
  } else {
    i = variant_index(value);
  }
  return i < count ? quoted_names<E>.piece(i) : std::string_view("\"\"");
}

// ---- Values ----------------------------------------------------------------------

// Writes straight into the output text: room is made in large steps and the text is
// cut to what was written when the sink ends, so most writes are plain copies.
class Sink {
 public:
  explicit Sink(std::string& out) : out_(out), used_(out.size()) {
    out_.resize(std::max(out_.capacity(), used_ + kFirstRoom));
  }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  ~Sink() { out_.resize(used_); }

  // Room for `size` more bytes; write them, then commit the end.
  char* room(std::size_t size) {
    if (out_.size() - used_ < size) [[unlikely]] grow(size);
    return out_.data() + used_;
  }
  void commit(const char* end) { used_ = static_cast<std::size_t>(end - out_.data()); }

  void put(char c) { *room(1) = c, ++used_; }
  void put(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    used_ += text.size();
  }
  // A text whose size is known at compile time, copied without a call.
  template <std::size_t Size>
  void put_fixed(const char* text) {
    std::memcpy(room(Size), text, Size);
    used_ += Size;
  }

 private:
  static constexpr std::size_t kFirstRoom = 4096;
  [[gnu::noinline]] void grow(std::size_t size) { out_.resize(std::max(out_.size() * 2, used_ + size)); }
  std::string& out_;
  std::size_t used_;
};

template <NonFinite Mode, class T>
void write(Sink& out, const T& value);

template <NonFinite Mode>
void write_float(Sink& out, float value) {
  if (!std::isfinite(value)) {
    if constexpr (Mode == NonFinite::Null) {
      out.put_fixed<4>("null");
      return;
    } else {
      value = std::isnan(value) ? 0.0f : std::copysign(std::numeric_limits<float>::max(), value);
    }
  }
  out.commit(write_f32(out.room(kMaxNumberText), value));
}

template <class I>
void write_integer(Sink& out, I value) {
  char* at = out.room(24);
  out.commit(std::to_chars(at, at + 24, value).ptr);
}

inline void write_string(Sink& out, std::string_view text) {
  out.commit(write_json_string(out.room(json_string_capacity(text.size())), text));
}

template <NonFinite Mode, class T>
void write_elements(Sink& out, const T& items) {
  out.put('[');
  bool first = true;
  for (const auto& item : items) {
    if (!first) out.put(',');
    first = false;
    write<Mode>(out, item);
  }
  out.put(']');
}

template <NonFinite Mode, class E>
void write_enum(Sink& out, const E& value) {
  if constexpr (TaggedEnum<E>) {
    std::visit(
        [&](const auto& alternative) {
          using Alternative = std::remove_cvref_t<decltype(alternative)>;
          if constexpr (PayloadVariant<Alternative>) {
            out.put('{');
            out.put(quoted_name(value));
            out.put(':');
            write<Mode>(out, alternative.value);
            out.put('}');
          } else {
            out.put(quoted_name(value));
          }
        },
        value.value);
  } else {
    out.put(quoted_name(value));
  }
}

template <NonFinite Mode, class T>
void write_record(Sink& out, const T& value) {
  if constexpr (field_count<T> == 0) {
    out.put_fixed<2>("{}");
  } else {
    boost::mp11::mp_for_each<boost::mp11::mp_iota_c<field_count<T>>>([&](auto index) {
      constexpr std::size_t i = decltype(index)::value;
      constexpr std::string_view key = record_keys<T>.piece(i);
      out.put_fixed<key.size()>(key.data());
      write<Mode>(out, value.*boost::mp11::mp_at_c<Members<T>, i>::pointer);
    });
    out.put('}');
  }
}

template <NonFinite Mode, class T>
void write(Sink& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    if (value) {
      out.put_fixed<4>("true");
    } else {
      out.put_fixed<5>("false");
    }
  } else if constexpr (std::is_same_v<T, float>) {
    write_float<Mode>(out, value);
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
    write_integer(out, static_cast<std::uint64_t>(value));
  } else if constexpr (std::is_integral_v<T>) {
    write_integer(out, static_cast<std::int64_t>(value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    write_string(out, value);
  } else if constexpr (IsOptional<T>::value) {
    if (value) {
      write<Mode>(out, *value);
    } else {
      out.put_fixed<4>("null");
    }
  } else if constexpr (IsList<T>::value || IsSet<T>::value || IsFixedArray<T>::value) {
    write_elements<Mode>(out, value);
  } else if constexpr (IsMap<T>::value) {
    out.put('{');
    bool first = true;
    for (const auto& [key, item] : value) {
      if (!first) out.put(',');
      first = false;
      if constexpr (std::is_same_v<typename T::key_type, std::string>) {
        write_string(out, key);
      } else {
        out.put(quoted_name(key));
      }
      out.put(':');
      write<Mode>(out, item);
    }
    out.put('}');
  } else if constexpr (PlainEnum<T> || TaggedEnum<T>) {
    write_enum<Mode>(out, value);
  } else {
    static_assert(Record<T>, "not a described configuration type");
    write_record<Mode>(out, value);
  }
}

}  // namespace detail

template <NonFinite Mode, class T>
void write_value(std::string& out, const T& value) {
  detail::Sink sink(out);
  detail::write<Mode>(sink, value);
}

template <NonFinite Mode = NonFinite::Nearest, class T>
std::string to_json(const T& value) {
  std::string out;
  write_value<Mode>(out, value);
  return out;
}

}  // namespace tessaron::config_entity
