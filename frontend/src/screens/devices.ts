// The page's row of each device family: what the shared parts show and send for it, so that
// none of them asks a family's name.
import type { Component } from "svelte";
import type { DeviceColor, DeviceKind } from "../bridge/types";
import { commands } from "../bridge/commands";
import { glovePairing, type PairingLook } from "./device/pairing";
import FennickScreen from "./fennick/FennickScreen.svelte";
import Fennick2Screen from "./fennick2/Fennick2Screen.svelte";
import OrbiskScreen from "./orbisk/OrbiskScreen.svelte";
import VerlaneScreen from "./verlane/VerlaneScreen.svelte";

export interface DeviceScreenProps {
  id: string;
  /** The family's row, for the shared parts the screen is built of. */
  family: PageFamily;
  /** Reads the latest state of the selected device; screens copy from it on their own timers. */
  readState: () => Record<string, unknown> | null;
}

/** What the home card sends for its device: the dongle's name, colour and channel. */
export interface CardCommands {
  setName: (id: string, name: string) => Promise<unknown>;
  setColor: (id: string, color: DeviceColor) => Promise<unknown>;
  setChannel: (id: string, channel: number) => Promise<unknown>;
}

export interface PageFamily {
  /** Shown while the family's device is selected. */
  screen: Component<DeviceScreenProps>;
  /** The home card's commands; a family without them has a card with its name only. */
  card: CardCommands | null;
  /** Whether the home card tells of a waiting firmware update. */
  cardOffersFirmware: boolean;
  /** How the pairing dialog shows the family's units; none for a family that pairs on its own screen. */
  pairing: PairingLook | null;
}

const cardCommands = (prefix: "fennick" | "verlane" | "fennick2"): CardCommands => ({
  setName: commands[`${prefix}SetName`],
  setColor: commands[`${prefix}SetColor`],
  setChannel: commands[`${prefix}SetChannel`],
});

export const pageFamilies: Record<DeviceKind, PageFamily> = {
  Fennick: { screen: FennickScreen, card: cardCommands("fennick"), cardOffersFirmware: true, pairing: glovePairing },
  // The sheet's update is offered on its screen (forced on the first firmware), never on its card.
  Verlane: {
    screen: VerlaneScreen,
    card: cardCommands("verlane"),
    cardOffersFirmware: false,
    pairing: { unit: "sheet", instruction: "keepPressingVerlane" },
  },
  Fennick2: { screen: Fennick2Screen, card: cardCommands("fennick2"), cardOffersFirmware: true, pairing: glovePairing },
  // The tracker kit's card bears the family's name and cannot be edited; its trackers pair on its screen.
  Orbisk: { screen: OrbiskScreen, card: null, cardOffersFirmware: false, pairing: null },
};
