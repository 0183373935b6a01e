#pragma once
// Limits on what the settings may hold. Every setting goes out in the saved file and many
// in the device state sixty times a second and in OSC messages, so none may grow without
// bound: a text setting (a name, a process name, an address, a tracker id) has at most
// kMaxSettingTextSize bytes, and the binding sets and the external services have at
// most a number well above any real use. A command refuses more; a loaded file is cut.
// A binding list names each input method once, as the binding commands store it. The
// device entries are made by plugging a dongle in; a loaded file keeps a number of them
// well above any real use.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include <boost/mp11/algorithm.hpp>

#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {

// Room for a DNS name (253 bytes) and for any display or process name a person types.
inline constexpr std::size_t kMaxSettingTextSize = 256;
// A user keeps a handful of each; the limits stay far above that, and above the hundred
// numbered copies of one set that duplicating names before it falls back to a UUID.
inline constexpr std::size_t kMaxBindingSets = 128;
inline constexpr std::size_t kMaxExternalServices = 128;
// Per family: a user plugs in a few dongles; each has two hands (gloves or sheets).
inline constexpr std::size_t kMaxDongleEntries = 128;
inline constexpr std::size_t kMaxHandEntries = 2 * kMaxDongleEntries;

// The list without repeats, each entry where it first appears.
template <class T>
List<T> without_repeats(const List<T>& list) {
  List<T> unique;
  for (const T& entry : list) {
    if (std::find(unique.begin(), unique.end(), entry) == unique.end()) unique.push_back(entry);
  }
  return unique;
}

// The text's first `limit` bytes at most, not splitting a UTF-8 sequence.
inline std::string cut_text(std::string_view text, std::size_t limit = kMaxSettingTextSize) {
  if (text.size() <= limit) return std::string(text);
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

// Cuts every text value in the tree to kMaxSettingTextSize bytes (map keys stay as they
// are: they name devices); returns how many were cut.
template <class T>
std::size_t cut_long_texts(T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (value.size() <= kMaxSettingTextSize) return 0;
    value = cut_text(value);
    return 1;
  } else if constexpr (IsOptional<T>::value) {
    return value ? cut_long_texts(*value) : 0;
  } else if constexpr (IsList<T>::value || IsFixedArray<T>::value) {
    std::size_t cut = 0;
    for (auto& element : value) cut += cut_long_texts(element);
    return cut;
  } else if constexpr (IsSet<T>::value) {
    std::size_t cut = 0;
    T kept;
    for (auto element : value) {
      cut += cut_long_texts(element);
      kept.insert(std::move(element));
    }
    value = std::move(kept);
    return cut;
  } else if constexpr (IsMap<T>::value) {
    std::size_t cut = 0;
    for (auto& entry : value) cut += cut_long_texts(entry.second);
    return cut;
  } else if constexpr (TaggedEnum<T>) {
    return std::visit(
        [](auto& alternative) -> std::size_t {
          if constexpr (PayloadVariant<std::remove_cvref_t<decltype(alternative)>>) {
            return cut_long_texts(alternative.value);
          } else {
            return 0;
          }
        },
        value.value);
  } else if constexpr (Record<T>) {
    std::size_t cut = 0;
    boost::mp11::mp_for_each<Members<T>>([&](auto member) { cut += cut_long_texts(value.*member.pointer); });
    return cut;
  } else {
    return 0;  // numbers, flags and plain enumerations
  }
}

}  // namespace tessaron::config_entity::v27
