// The configuration the page shows before the core's first "app-config".
import type { AppConfig } from "../bridge/types";

export function defaultConfig(): AppConfig {
  return {
    fennick: { dongle_configs: {}, glove_configs: {} },
    verlane: { dongle_configs: {}, sheet_configs: {} },
    fennick2: {
      tutorial_phase: null,
      shared: {
        binding_sets: [{ id: "Main", bindings_left: {}, bindings_right: {} }],
        external_services: [],
        quick_calibration: false,
      },
      dongle_configs: {},
      glove_configs: {},
      v_1_7: true,
    },
    orbisk: { is_enabled: false },
    vmc_port: 39540,
    vmc_ip: "127.0.0.1",
    vrm_state: { name: "", bone_positions: new Array<number>(48).fill(0) },
    is_vmc_enabled: false,
    motionbuilder_port: 25795,
    motionbuilder_ip: "127.0.0.1",
    is_motionbuilder_enabled: false,
    is_vrc_osc_enabled: false,
    interface_prefs: { color_theme: "System", lang: "System" },
    news: { read: [] },
  };
}
