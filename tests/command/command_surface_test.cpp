// The command surface as a whole: every row of the command table has exactly one body,
// of its row's kind, and every body belongs to a row; so no command the page may call
// answers "Command ... not found" and no body is left where nothing can reach it.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/command_bindings.hpp"
#include "command/core/command_table.hpp"

namespace tessaron::command {
namespace {

TEST(CommandSurface, EveryRowHasExactlyOneBodyOfItsKindAndEveryBodyARow) {
  std::map<std::string, int> bodies;
  std::vector<std::string> without_row, wrong_kind;
  for (const auto& binding : bound_commands()) {
    if (binding.spec == nullptr || find_command(binding.spec->name) != binding.spec) {
      without_row.push_back(binding.spec ? std::string(binding.spec->name) : "(no row)");
      continue;
    }
    ++bodies[std::string(binding.spec->name)];
    const bool sync = binding.spec->call == CallKind::Sync;
    if (sync != static_cast<bool>(binding.run_sync) || sync == static_cast<bool>(binding.run_async)) {
      wrong_kind.push_back(std::string(binding.spec->name));
    }
  }
  std::vector<std::string> unbound, bound_twice;
  for (const auto& spec : command_table()) {
    auto found = bodies.find(std::string(spec.name));
    if (found == bodies.end()) unbound.push_back(std::string(spec.name));
    else if (found->second != 1) bound_twice.push_back(std::string(spec.name));
  }
  EXPECT_EQ(unbound, std::vector<std::string>{});
  EXPECT_EQ(bound_twice, std::vector<std::string>{});
  EXPECT_EQ(without_row, std::vector<std::string>{});
  EXPECT_EQ(wrong_kind, std::vector<std::string>{});
}

}  // namespace
}  // namespace tessaron::command
