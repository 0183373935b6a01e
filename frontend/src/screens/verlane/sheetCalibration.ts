// The sheet's finger calibration: the straight pose, then the bend pose, each a timed step
// ending with the sheet's calibrate command for the hands chosen. The sheet has no controller
// to switch off meanwhile.
import type { VerlaneCalibrationPhase } from "../../bindings/commands";
import type { TimedCalibrationStep } from "../device/timedCalibration";

export type SheetStep = Exclude<VerlaneCalibrationPhase, "Idle">;

export function sheetCalibrationSteps(
  calibrate: (phase: SheetStep, isLeftEnabled: boolean, isRightEnabled: boolean) => Promise<unknown>,
  chosen: { left: boolean; right: boolean },
): TimedCalibrationStep<SheetStep>[] {
  return (["Straight", "Bend"] as const).map((phase) => ({ id: phase, send: () => calibrate(phase, chosen.left, chosen.right) }));
}
