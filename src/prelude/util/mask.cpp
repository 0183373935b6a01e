#include "prelude/util/mask.hpp"

#include <algorithm>
#include <iterator>
#include <regex>
#include <vector>

#include "prelude/error/failure.hpp"
#include "prelude/result.hpp"

namespace tessaron::prelude::util {
namespace {

struct MaskRule {
  const char* pattern;
  const char* replacement;
};

// Applied in this order; each later rule sees the result of the earlier ones.
constexpr MaskRule kRules[] = {
    {R"(Users/([^/]+))", "Users/*"},
    {R"(Users\\([^\\]+))", R"(Users\*)"},
    {R"(Users\\\\([^\\]+))", R"(Users\\*)"},
    {R"(home/([^/]+))", "home/*"},
};

Result<std::vector<std::regex>> compile_rules() {
  try {
    std::vector<std::regex> compiled;
    for (const MaskRule& rule : kRules) compiled.emplace_back(rule.pattern, std::regex::ECMAScript);
    return compiled;
  } catch (const std::regex_error& e) {
    return make_error("{}", e.what());
  }
}

bool has_non_ascii(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

std::string mask_user_names(std::string_view text) {
  // The patterns are fixed and valid; the fatal path only guards against a broken build.
  std::vector<std::regex> patterns = blocking::unwrap_or_fatal(compile_rules());
  const std::string input(text);

  bool any_non_ascii = false;
  for (const std::regex& pattern : patterns) {
    for (std::sregex_iterator it(input.begin(), input.end(), pattern), end; it != end; ++it) {
      any_non_ascii = any_non_ascii || has_non_ascii(it->str());
    }
  }
  const std::string suffix = any_non_ascii ? "(NA)" : "";

  std::string result = input;
  for (size_t i = 0; i < patterns.size(); ++i) {
    // Taken literally: the replacements hold no '$', the only special character of the format.
    std::string replacement = kRules[i].replacement + suffix;
    std::string next;
    std::regex_replace(std::back_inserter(next), result.begin(), result.end(), patterns[i], replacement);
    result = std::move(next);
  }
  return result;
}

}  // namespace tessaron::prelude::util
