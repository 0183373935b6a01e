// How a first-generation glove's or a sheet's finger calibration ended, read from the device
// state. The core counts each hand's completed calibrations and names the sensors of a refused
// one (straight and bend alike: the hand did not change pose), which keeps the hand's previous
// calibration. A hand whose count has not moved since the run began is either still to be
// captured or, once it is not connected, was never captured.
import type { ConnectionStatus, FingerCalibrationOutcome } from "../../bindings/commands";

export type Side = "left" | "right";
export type Finger = "thumb" | "index" | "middle" | "ring" | "little";

export interface CalibratedHand {
  device: { connection: ConnectionStatus };
  finger_calibration: FingerCalibrationOutcome;
}

export type HandProblem = { side: Side; kind: "Refused"; fingers: Finger[] } | { side: Side; kind: "NotConnected" };

/** The result step: every chosen hand took it, or what went wrong; a refused command step has no hand. */
export type CalibrationResult = { complete: true } | { complete: false; stepRefused: boolean; hands: HandProblem[] };

const SIDES: Side[] = ["left", "right"];
// Both families read two sensors a finger, little finger first (sensor 2k and 2k + 1 for finger k).
const SENSOR_FINGERS: Finger[] = ["little", "ring", "middle", "index", "thumb"];

export function completedCalibrations(hands: Record<Side, CalibratedHand>): Record<Side, number> {
  return { left: hands.left.finger_calibration.completed, right: hands.right.finger_calibration.completed };
}

/** The fingers of the sensors, thumb first, each once. */
export function fingersOf(sensors: readonly number[]): Finger[] {
  const named = new Set(sensors.map((s) => SENSOR_FINGERS[Math.floor(s / 2)]));
  return [...SENSOR_FINGERS].reverse().filter((f) => named.has(f));
}

/** The result once every chosen hand has been captured or has gone; null while one is still due. */
export function fingerCalibrationResult(
  chosen: Record<Side, boolean>,
  before: Record<Side, number>,
  hands: Record<Side, CalibratedHand>,
): CalibrationResult | null {
  const problems: HandProblem[] = [];
  for (const side of SIDES) {
    if (!chosen[side]) continue;
    const hand = hands[side];
    if (hand.finger_calibration.completed !== before[side]) {
      const refused = hand.finger_calibration.refused_sensors;
      if (refused.length > 0) problems.push({ side, kind: "Refused", fingers: fingersOf(refused) });
    } else if (hand.device.connection !== "Connected") {
      problems.push({ side, kind: "NotConnected" });
    } else {
      return null;
    }
  }
  return problems.length === 0 ? { complete: true } : { complete: false, stepRefused: false, hands: problems };
}

export const STEP_REFUSED: CalibrationResult = { complete: false, stepRefused: true, hands: [] };
