#pragma once
// The debug form of the configuration's enumerations: the variant name, and for a
// variant with data that data in parentheses: Name("Mine"), Process("game.exe").
#include <string>
#include <type_traits>
#include <variant>

#include "config_entity/vocabulary.hpp"
#include "prelude/debug_form.hpp"

namespace tessaron::prelude {

template <config_entity::PlainEnum E>
struct DebugForm<E> {
  static std::string of(E value) { return std::string(config_entity::variant_name(value)); }
};

template <config_entity::TaggedEnum E>
struct DebugForm<E> {
  static std::string of(const E& value) {
    return std::visit(
        [&](const auto& alternative) {
          std::string name(config_entity::variant_name(value));
          if constexpr (config_entity::PayloadVariant<std::remove_cvref_t<decltype(alternative)>>) {
            return name + "(" + debug_form(alternative.value) + ")";
          } else {
            return name;
          }
        },
        value.value);
  }
};

}  // namespace tessaron::prelude
