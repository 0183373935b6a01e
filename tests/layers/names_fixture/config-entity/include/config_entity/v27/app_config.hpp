/*
 * Gathers the configuration sections into one struct, here just quill's.
 */
#pragma once
#include "config_entity/v27/quill_config.hpp"
struct AppConfig {
  quill::DongleConfig quill;
};
