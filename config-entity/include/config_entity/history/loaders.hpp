#pragma once
// The migration chain below the current schema: one loader per version and
// one conversion per version step.
//
// A loader reads a body of its own version strictly; a body of an older
// version goes to the loader below and comes back through that step's
// conversion. An error from below is passed up unchanged. Conversions consume
// the older configuration and cannot fail; nothing here logs.
#include <cstdint>
#include <string_view>

#include "config_entity/history/v16.hpp"
#include "config_entity/history/v17.hpp"
#include "config_entity/history/v18.hpp"
#include "config_entity/history/v19.hpp"
#include "config_entity/history/v20.hpp"
#include "config_entity/history/v21.hpp"
#include "config_entity/history/v22.hpp"
#include "config_entity/history/v23.hpp"
#include "config_entity/history/v24.hpp"
#include "config_entity/history/v25.hpp"
#include "config_entity/history/v26.hpp"
#include "prelude/result.hpp"

namespace tessaron::config_entity::history {

// The chain's bottom: version 17 is read, version 16 is read and converted,
// and every older version starts from the version-16 defaults, whatever its
// body holds.
prelude::Result<v17::AppConfig> load_v17(std::uint32_t version, std::string_view text);
prelude::Result<v18::AppConfig> load_v18(std::uint32_t version, std::string_view text);
prelude::Result<v19::AppConfig> load_v19(std::uint32_t version, std::string_view text);
prelude::Result<v20::AppConfig> load_v20(std::uint32_t version, std::string_view text);
prelude::Result<v21::AppConfig> load_v21(std::uint32_t version, std::string_view text);
prelude::Result<v22::AppConfig> load_v22(std::uint32_t version, std::string_view text);
prelude::Result<v23::AppConfig> load_v23(std::uint32_t version, std::string_view text);
prelude::Result<v24::AppConfig> load_v24(std::uint32_t version, std::string_view text);
prelude::Result<v25::AppConfig> load_v25(std::uint32_t version, std::string_view text);
prelude::Result<v26::AppConfig> load_v26(std::uint32_t version, std::string_view text);

// What every file older than version 16 starts over from.
v16::AppConfig default_app_config_v16();

v17::AppConfig convert_v16_to_v17(v16::AppConfig&& old);
v18::AppConfig convert_v17_to_v18(v17::AppConfig&& old);
v19::AppConfig convert_v18_to_v19(v18::AppConfig&& old);
v20::AppConfig convert_v19_to_v20(v19::AppConfig&& old);
v21::AppConfig convert_v20_to_v21(v20::AppConfig&& old);
v22::AppConfig convert_v21_to_v22(v21::AppConfig&& old);
v23::AppConfig convert_v22_to_v23(v22::AppConfig&& old);
v24::AppConfig convert_v23_to_v24(v23::AppConfig&& old);
v25::AppConfig convert_v24_to_v25(v24::AppConfig&& old);
v26::AppConfig convert_v25_to_v26(v25::AppConfig&& old);
v27::AppConfig convert_v26_to_v27(v26::AppConfig&& old);

// The chain's top: a body of the current version read strictly, an older one
// brought up to the current schema.
prelude::Result<v27::AppConfig> load_v27(std::uint32_t version, std::string_view text);

}  // namespace tessaron::config_entity::history
