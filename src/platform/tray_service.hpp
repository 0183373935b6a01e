#pragma once
// The notification-area icon with its menu.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "prelude/result.hpp"

namespace tessaron::platform {

struct TrayItem {
  std::string id;    // "open"
  std::string text;  // "Open Tessaron"
  bool enabled = true;
};

class TrayService {
 public:
  using SelectHandler = std::function<void(std::string_view item_id)>;
  virtual ~TrayService() = default;
  // Shows the icon with the items in order; on_select runs on the main thread.
  virtual prelude::Result<void> create(const std::vector<TrayItem>& items, SelectHandler on_select) = 0;
};

}  // namespace tessaron::platform
