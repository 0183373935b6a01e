// Default entries of the three device families; the records' member initializers hold the values.
#include "config_entity/v27/fennick2_config.hpp"
#include "config_entity/v27/fennick_config.hpp"
#include "config_entity/v27/verlane_config.hpp"

namespace tessaron::config_entity::v27 {

fennick::DongleConfig default_fennick_dongle_config() { return {}; }

fennick::ControllerConfig default_fennick_controller_config() { return {}; }

fennick2::DongleConfig default_fennick2_dongle_config() { return {}; }

verlane::DongleConfig default_verlane_dongle_config() { return {}; }

}  // namespace tessaron::config_entity::v27
