#include "ts_bindings/boundary_type_list.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <boost/mp11/algorithm.hpp>
#include <gtest/gtest.h>

namespace tessaron::ts_bindings {
namespace {

namespace fs = std::filesystem;

// Whether a header directly in `folder` describes the type `name`.
bool folder_describes(const fs::path& folder, std::string_view name) {
  if (!fs::is_directory(folder)) return false;
  for (const auto& file : fs::directory_iterator(folder)) {
    if (file.path().extension() != ".hpp") continue;
    std::ifstream in(file.path());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (std::string_view macro : {"TESSARON_RECORD(", "TESSARON_ENUM(", "TESSARON_TAGGED_ENUM("}) {
      if (text.find(std::string(macro) + std::string(name) + ",") != std::string::npos) return true;
    }
  }
  return false;
}

// The folder a program type is listed with is where its code lives: a move of the code
// without the list fails here.
TEST(BoundaryTypeList, EachProgramTypeIsListedWithTheFolderThatDescribesIt) {
  const char* source = std::getenv("TESSARON_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  int program_types = 0;
  boost::mp11::mp_for_each<BoundaryTypes>([&](auto entry) {
    using Entry = decltype(entry);
    if (Entry::location == device::shared::boundary::kSchemaFolder) return;
    ++program_types;
    const std::string_view name = config_entity::type_name<typename Entry::type>();
    EXPECT_TRUE(folder_describes(fs::path(source) / Entry::location, name)) << name << " in " << Entry::location;
  });
  EXPECT_GT(program_types, 0);
}

}  // namespace
}  // namespace tessaron::ts_bindings
