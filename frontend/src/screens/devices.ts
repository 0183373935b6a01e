// The screen of each device family, shown while that family's device is selected.
import type { Component } from "svelte";
import type { DeviceKind } from "../bridge/types";
import FennickScreen from "./fennick/FennickScreen.svelte";
import Fennick2Screen from "./fennick2/Fennick2Screen.svelte";
import OrbiskScreen from "./orbisk/OrbiskScreen.svelte";
import VerlaneScreen from "./verlane/VerlaneScreen.svelte";

export interface DeviceScreenProps {
  id: string;
  kind: DeviceKind;
  /** Reads the latest state of the selected device; screens copy from it on their own timers. */
  readState: () => Record<string, unknown> | null;
}

export const deviceScreens: Record<DeviceKind, Component<DeviceScreenProps>> = {
  Fennick: FennickScreen,
  Verlane: VerlaneScreen,
  Fennick2: Fennick2Screen,
  Orbisk: OrbiskScreen,
};
