#pragma once
// Content type of a served file: from its leading bytes where they are recognisable,
// otherwise from its extension.
#include <string_view>

namespace tessaron::assets {

std::string_view content_type(std::string_view path, std::string_view bytes);

}  // namespace tessaron::assets
