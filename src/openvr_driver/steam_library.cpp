/*
 * Parses key-value text into a tree of nodes, then searches the tree for the first library that
 * lists the app. The parser reads the whole text before the search begins, so a syntax error
 * anywhere gives no result, even after a matching library.
 */
#include "openvr_driver/steam_library.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessaron::openvr_driver {
namespace {

// A node of the key-value text: a quoted value, or a block of child entries.
struct Node {
  // Stays empty for a block, just as children stays empty for a quoted value; looking up a child
  // of a plain value therefore finds nothing.
  std::string value;
  std::vector<std::pair<std::string, std::unique_ptr<Node>>> children;
  // The first match in file order wins if a key is repeated. The pointer is owned by this node and
  // ends with it.
  const Node* child(std::string_view key) const {
    for (const auto& [k, v] : children) {
      if (k == key) return v.get();
    }
    return nullptr;
  }
};

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Reads entries until the closing brace (or the end at the top level).
  bool read_block(Node& node, bool top) {
    for (;;) {
      skip_space();
      // Running out of text is a proper end only at the top level; inside a block the closing
      // brace is missing.
      if (pos_ >= text_.size()) return top;
      if (text_[pos_] == '}') {
        ++pos_;
        // A closing brace at the top level has no opening one, so the text is refused.
        return !top;
      }
      std::string key;
      if (!read_string(key)) return false;
      skip_space();
      auto child = std::make_unique<Node>();
      if (pos_ < text_.size() && text_[pos_] == '{') {
        ++pos_;
        if (!read_block(*child, false)) return false;
      } else if (!read_string(child->value)) {
        return false;
      }
      node.children.emplace_back(std::move(key), std::move(child));
    }
  }

 private:
  void skip_space() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "//") {
        auto end = text_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end;
      } else {
        return;
      }
    }
  }

  bool read_string(std::string& out) {
    if (pos_ >= text_.size() || text_[pos_] != '"') return false;
    for (++pos_; pos_ < text_.size(); ++pos_) {
      char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\\' && pos_ + 1 < text_.size()) {
        char e = text_[++pos_];
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      } else {
        out += c;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<std::filesystem::path> library_with_app(std::string_view vdf_text, std::string_view app_id) {
  Node root;
  if (!Reader(vdf_text).read_block(root, true)) return std::nullopt;
  const Node* folders = root.child("libraryfolders");
  if (folders == nullptr) return std::nullopt;
  for (const auto& [index, library] : folders->children) {
    const Node* path = library->child("path");
    const Node* apps = library->child("apps");
    // Only the presence of the id as a key counts, not its value. Entries without both blocks are
    // passed over.
    if (path != nullptr && apps != nullptr && apps->child(app_id) != nullptr) return std::filesystem::path(path->value);
  }
  return std::nullopt;
}

}  // namespace tessaron::openvr_driver
