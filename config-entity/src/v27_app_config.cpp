/*
 * Supplies the default configuration and the default bone positions.
 */
#include "config_entity/v27/app_config.hpp"

namespace tessaron::config_entity::v27 {

// A flat list of 48 floats, three in a row for each of 16 bones. Only the position tells which
// bone a number belongs to: ThumbProximal is row 12 counted from 0, so it takes indexes 36 to 38.
// Adding or dropping one number would shift every bone after it.
List<float> default_bone_positions() {
  return {
      -0.054166898f,  0.004896164f,    -0.018753853f,    // IndexProximal
      -0.027834952f,  -0.00010681152f, -0.0044553764f,   // IndexIntermediate
      -0.01723051f,   -0.00058305264f, -0.0019747987f,   // IndexDistal
      -0.05608569f,   0.0073200464f,   -0.0040482767f,   // MiddleProximal
      -0.031305075f,  -0.0011738539f,  -0.0020456426f,   // MiddleIntermediate
      -0.019245207f,  -0.0020991564f,  -0.0007592365f,   // MiddleDistal
      -0.056612596f,  0.0072330236f,   0.009844717f,     // RingProximal
      -0.029124022f,  -0.0004698038f,  -0.00005503744f,  // RingIntermediate
      -0.016797662f,  0.0006119013f,   -0.00016532093f,  // RingDistal
      -0.053755447f,  0.0026795864f,   0.023816552f,     // LittleProximal
      -0.02664262f,   -0.0002387762f,  0.000068899244f,  // LittleIntermediate
      -0.015326977f,  0.00059092045f,  0.00088189915f,   // LittleDistal
      -0.0016746521f, -0.006003499f,   -0.015631627f,    // ThumbProximal
      -0.027303979f,  -0.0022987127f,  -0.029380158f,    // ThumbIntermediate
      -0.018041313f,  -0.0012881756f,  -0.016734838f,    // ThumbDistal
      -0.23335983f,   -0.00050866604f, -0.019263025f,    // Hand
  };
}

// The defaults live in AppConfig itself; load_newer uses this value as the base it merges a body
// into.
AppConfig default_app_config() { return AppConfig{}; }

}  // namespace tessaron::config_entity::v27
