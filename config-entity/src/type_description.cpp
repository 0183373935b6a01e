#include "config_entity/type_description.hpp"

namespace tessaron::config_entity {
namespace {

bool same(const DescriptionPtr& a, const DescriptionPtr& b) { return a && b ? *a == *b : a == b; }

}  // namespace

bool TypeDescription::operator==(const TypeDescription& other) const {
  if (kind.index() != other.kind.index()) return false;
  return std::visit(
      [&](const auto& mine) {
        using Kind = std::decay_t<decltype(mine)>;
        const auto& theirs = std::get<Kind>(other.kind);
        if constexpr (std::is_same_v<Kind, ListType>) {
          return same(mine.element, theirs.element) && mine.length == theirs.length && mine.unique == theirs.unique;
        } else if constexpr (std::is_same_v<Kind, MapType>) {
          return same(mine.key, theirs.key) && same(mine.value, theirs.value);
        } else if constexpr (std::is_same_v<Kind, NullableType>) {
          return same(mine.inner, theirs.inner);
        } else if constexpr (std::is_same_v<Kind, ReferenceType>) {
          if (mine.identity != theirs.identity || mine.arguments.size() != theirs.arguments.size()) return false;
          for (std::size_t i = 0; i < mine.arguments.size(); ++i) {
            if (mine.arguments[i].first != theirs.arguments[i].first ||
                !same(mine.arguments[i].second, theirs.arguments[i].second)) {
              return false;
            }
          }
          return true;
        } else {
          return mine == theirs;
        }
      },
      kind);
}

namespace detail {

// FNV-1a over the compiler's full name of the declared type.
std::uint64_t fingerprint(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace detail
}  // namespace tessaron::config_entity
