// Writes the front end's typed command bindings and page documents to the file
// named by argv[1].
#include <cstdio>
#include <fstream>

#include "ts_bindings/command_signatures.hpp"
#include "ts_bindings/page_documents.hpp"
#include "ts_bindings/typescript_bindings.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.ts>\n", argv[0]);
    return 2;
  }
  tessaron::ts_bindings::TypeRegistry registry;
  auto signatures = tessaron::ts_bindings::collect_command_signatures(registry);
  tessaron::ts_bindings::describe_page_documents(registry);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << tessaron::ts_bindings::render_typescript(signatures, registry);
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
