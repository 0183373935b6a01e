// tessaron-config check FILE: reads a configuration file (version line and
// body) with the program's own loading code and prints the loaded version-27
// configuration as compact JSON, or the error. Exit 0 loaded, 1 not, 2 usage.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/config/config_file.hpp"
#include "config_entity/load_config.hpp"
#include "config_entity/v27/app_config_json.hpp"

namespace {

int check(const char* path) {
  using namespace tessaron;
  const auto file = app::config::read_config_file(path);
  if (!file) {
    std::fprintf(stderr, "%s\n", file.error().message.c_str());
    return 1;
  }
  const auto config = config_entity::load_config(file.value().version, file.value().body);
  if (!config) {
    std::fprintf(stderr, "%s\n", config.error().message.c_str());
    return 1;
  }
  std::string json;
  config_entity::v27::serialize_app_config(config.value(), json);
  std::printf("%s\n", json.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string_view(argv[1]) != "check") {
    std::fprintf(stderr, "usage: tessaron-config check FILE\n");
    return 2;
  }
  return check(argv[2]);
}
