import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FirmwareInstallerState, FirmwareInstallerTarget } from "../../bindings/commands";
import { FirmwareUpdateRun, type FirmwareStep } from "./firmwareUpdate";

const kinds = { Dongle: "Fennick2Dongle", Left: "Fennick2Left", Right: "Fennick2Right" } as const;

describe("firmware update", () => {
  let calls: string[];
  let installer: FirmwareInstallerState;
  let refuseInstall: boolean;
  let steps: FirmwareStep[];
  const send = {
    initialize: async () => {
      calls.push("initialize");
      installer = { ...installer, mode: "Idle" };
      return null;
    },
    install: async (target: FirmwareInstallerTarget) => {
      calls.push(`install ${target.kind} ${target.id}`);
      if (refuseInstall) throw null;
      installer = { target, mode: "Waiting", progress: 0, error: null };
      return null;
    },
    state: async () => installer,
  };
  // Started, and the unit's start answered.
  const start = async (units: ("Dongle" | "Left" | "Right")[]) => {
    const run = new FirmwareUpdateRun(send, "D1", kinds, (s) => steps.push(s));
    run.start(units);
    await vi.advanceTimersByTimeAsync(0);
    return run;
  };
  const last = () => steps[steps.length - 1];
  const set = async (mode: FirmwareInstallerState["mode"], progress = 0) => {
    installer = { ...installer, mode, progress };
    await vi.advanceTimersByTimeAsync(20);
  };

  beforeEach(() => {
    vi.useFakeTimers();
    calls = [];
    installer = { target: null, mode: "Idle", progress: 0, error: null };
    refuseInstall = false;
    steps = [];
  });
  afterEach(() => vi.useRealTimers());

  it("flashes the dongle, then the left and the right unit, following the installer", async () => {
    await start(["Dongle", "Left", "Right"]);
    expect(calls).toEqual(["initialize", "install Fennick2Dongle D1"]);
    await set("Installing", 37);
    expect(last()).toMatchObject({ kind: "Unit", unit: "Dongle", installer: { mode: "Installing", progress: 37 } });
    await set("Success");
    expect(calls.slice(2)).toEqual(["initialize", "install Fennick2Left null"]);
    await set("Success");
    await set("Success");
    expect(calls.slice(4)).toEqual(["initialize", "install Fennick2Right null"]);
    expect(last()).toEqual({ kind: "Finished" });
  });

  it("ends in the error state at the failing unit without touching the next", async () => {
    await start(["Dongle", "Left", "Right"]);
    await set("Success");
    await set("Error");
    await vi.advanceTimersByTimeAsync(200);
    expect(last()).toEqual({ kind: "Error" });
    expect(calls.filter((c) => c.startsWith("install"))).toEqual(["install Fennick2Dongle D1", "install Fennick2Left null"]);
  });

  it("shows the installer's reason for a failed unit", async () => {
    await start(["Dongle"]);
    installer = { ...installer, error: "Failed to start command: /r/firmware/esptool: No such file or directory" };
    await set("Error");
    expect(last()).toEqual({ kind: "Error", reason: "Failed to start command: /r/firmware/esptool: No such file or directory" });
  });

  it("shows an error when the core refuses to start the unit", async () => {
    refuseInstall = true;
    await start(["Right"]);
    await vi.advanceTimersByTimeAsync(100);
    expect(last()).toEqual({ kind: "Error" });
  });

  it("cancelling while waiting resets the installer and goes back to the start", async () => {
    const run = await start(["Left"]);
    await set("Waiting");
    run.cancel();
    expect(calls).toEqual(["initialize", "install Fennick2Left null", "initialize"]);
    expect(last()).toEqual({ kind: "Start" });
    // A late answer of the abandoned unit changes nothing.
    await set("Success");
    expect(last()).toEqual({ kind: "Start" });
  });

  it("cannot cancel once the unit is being flashed", async () => {
    const run = await start(["Dongle"]);
    await set("Installing", 10);
    run.cancel();
    expect(calls.filter((c) => c === "initialize")).toHaveLength(1);
    expect(last()).toMatchObject({ kind: "Unit", installer: { mode: "Installing" } });
  });
});
