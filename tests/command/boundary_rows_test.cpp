// Every argument and result type of the command table has exactly one C++
// type among the primitives and the listed boundary types (in its optional,
// list and doubly optional forms), and that type reads back what it writes:
// a row whose type lacks a reader or a writer fails here, naming the row.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/mp11/algorithm.hpp>
#include <fmt/format.h>

#include "command/core/binding.hpp"
#include "ts_bindings/boundary_type_list.hpp"
#include "command/core/command_table.hpp"

namespace tessaron::command {
namespace {

namespace mp = boost::mp11;

// A value with every part set, so that no field or variant is left at a default.
template <class T>
T sample() {
  if constexpr (std::is_same_v<T, bool>) {
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    return 0.25f;
  } else if constexpr (std::is_integral_v<T>) {
    return T{7};
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "a \"b\"";
  } else if constexpr (config_entity::PlainEnum<T>) {
    return config_entity::enum_values<T>().back();
  } else if constexpr (config_entity::TaggedEnum<T>) {
    using Last = std::variant_alternative_t<std::variant_size_v<decltype(T::value)> - 1, decltype(T::value)>;
    if constexpr (config_entity::PayloadVariant<Last>) return T{Last{sample<decltype(Last::value)>()}};
    else return T{Last{}};
  } else if constexpr (config_entity::IsOptional<T>::value) {
    return T{sample<typename T::value_type>()};
  } else if constexpr (config_entity::IsList<T>::value || config_entity::IsSet<T>::value) {
    return T{sample<typename T::value_type>()};
  } else if constexpr (config_entity::IsFixedArray<T>::value) {
    T out{};
    out.fill(sample<typename T::value_type>());
    return out;
  } else if constexpr (config_entity::IsMap<T>::value) {
    return T{{sample<typename T::key_type>(), sample<typename T::mapped_type>()}};
  } else {
    static_assert(config_entity::Record<T>);
    T out{};
    mp::mp_for_each<config_entity::Members<T>>([&](auto member) {
      out.*member.pointer = sample<std::remove_cvref_t<decltype(out.*member.pointer)>>();
    });
    return out;
  }
}

template <class T>
using Forms = mp::mp_list<T, std::optional<T>, std::vector<T>, std::optional<std::optional<T>>>;
template <class Entry>
using TypeOf = typename Entry::type;

using Primitives = mp::mp_list<bool, std::uint8_t, std::uint16_t, std::uint32_t, std::int32_t, float, std::string>;
using Candidates = mp::mp_remove<
    mp::mp_flatten<mp::mp_transform<Forms, mp::mp_append<Primitives, mp::mp_transform<TypeOf, ts_bindings::BoundaryTypes>>>>,
    std::vector<bool>>;

// What one table type resolves to: how many candidates match it, and what the
// matching one's round trip found wrong ("" when nothing).
struct Resolution {
  int matches = 0;
  std::string problem;
};

template <class T>
std::string round_trip(bool as_result) {
  const T value = sample<T>();
  std::string text;
  if constexpr (is_answerable<T>) {
    text = AnswerJson<T>::text(value).value();
  } else if (as_result) {
    return "no answer writer";
  } else {
    text = config_entity::to_json(value);
  }
  auto read = ArgReader<T>::read(boost::json::parse(text));
  if (!read) return fmt::format("its reader refuses {}: {}", text, read.error().message);
  if (!(read.value() == value)) return fmt::format("{} reads back as another value", text);
  return "";
}

Resolution resolve(const TypeExpr& type, bool as_result) {
  Resolution out;
  mp::mp_for_each<mp::mp_transform<mp::mp_identity, Candidates>>([&](auto candidate) {
    using T = typename decltype(candidate)::type;
    if (!detail::TypeMatch<T>::matches(type)) return;
    ++out.matches;
    out.problem = round_trip<T>(as_result);
  });
  return out;
}

TEST(BoundaryRows, EveryArgumentAndResultTypeIsReadAndWritten) {
  const auto table = command_table();
  ASSERT_EQ(table.size(), 155u);
  for (const CommandSpec& row : table) {
    auto check = [&](const TypeExpr& type, std::string_view what, bool as_result) {
      const Resolution resolution = resolve(type, as_result);
      EXPECT_EQ(resolution.matches, 1) << row.name << ": " << what << " has " << resolution.matches
                                       << " C++ types, so no reader or writer";
      EXPECT_EQ(resolution.problem, "") << row.name << ": " << what;
    };
    for (const Param& param : row.params) {
      if (!param.is_handle) check(param.type, param.name, false);
    }
    if (row.has_result) check(row.result, "the result", true);
  }
}

// The walk fails for a table type that has no C++ type, and for one whose
// C++ type has no answer writer.
TEST(BoundaryRows, UnknownTypesAndUnwritableResultsAreFound) {
  EXPECT_EQ(resolve(parse_type("fennick::Nothing"), false).matches, 0);
  EXPECT_EQ(resolve(parse_type("CalibrationPhase"), false).matches, 3);  // the families share it
  EXPECT_EQ(resolve(parse_type("list verlane::CalibrationPhase"), false).matches, 1);
  EXPECT_EQ(resolve(parse_type("u32"), true).problem, "no answer writer");
}

}  // namespace
}  // namespace tessaron::command
