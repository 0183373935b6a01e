// The screen of each device family, shown while that family's device is selected.
// Families without a screen of their own yet show the plain device frame.
import type { Component } from "svelte";
import type { DeviceKind } from "../bridge/types";
import DeviceFrame from "./DeviceFrame.svelte";

export interface DeviceScreenProps {
  id: string;
  kind: DeviceKind;
  /** Reads the latest device state; screens copy from it on their own timers. */
  readState: () => Record<string, unknown> | null;
}

export const deviceScreens: Record<DeviceKind, Component<DeviceScreenProps>> = {
  Fennick: DeviceFrame,
  Verlane: DeviceFrame,
  Fennick2: DeviceFrame,
  Orbisk: DeviceFrame,
};
