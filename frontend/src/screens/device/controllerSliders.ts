// How the controller sliders map between their position (0 to 1) and the stored setting, and
// where the live joystick dot sits; shared by the gloves' controller screens.

export interface SliderScale {
  /** The setting for a slider position. */
  toSetting: (position: number) => number;
  /** The slider position that shows a setting. */
  toPosition: (setting: number) => number;
}

/** Trigger, grip and thumb sensitivity: "Low" (0) gives the threshold 0.9, "High" (1) 0.3. */
export const sensitivityScale: SliderScale = {
  toSetting: (s) => 0.9 - 0.6 * s,
  toPosition: (threshold) => (0.9 - threshold) / 0.6,
};

/** Trigger and grip weight: "Finger base" (0) puts the whole weight on the base joint. */
export const weightScale: SliderScale = {
  toSetting: (s) => 1 - s,
  toPosition: (weight) => 1 - weight,
};

/** Gesture sensitivity: the threshold runs from 0.1 to 0.5. */
export const gestureScale: SliderScale = {
  toSetting: (s) => 0.4 * s + 0.1,
  toPosition: (threshold) => (threshold - 0.1) / 0.4,
};

/** The deadzone is its own slider value, from 10 % to 100 %. */
export const DEADZONE_MIN = 0.1;
export const deadzoneScale: SliderScale = { toSetting: (v) => v, toPosition: (v) => v };

const clamp01 = (v: number) => Math.min(Math.max(v, 0), 1);
// Keeps float noise of the formulas (0.9 - 0.6 * 0.35 = 0.6900000000000001) out of the setting.
const tidy = (v: number) => Math.round(v * 1e6) / 1e6;

/** The slider position shown for a stored setting, on the slider's own steps. */
export function positionOf(scale: SliderScale, setting: number, step: number): number {
  return tidy(Math.round(clamp01(scale.toPosition(setting)) / step) * step);
}

/**
 * The setting to send for a slider's text value, or null when there is nothing to send: a value
 * that is not a number or lies outside the slider's range.
 */
export function settingOf(scale: SliderScale, value: string, range: { min: number; max: number } = { min: 0, max: 1 }): number | null {
  if (value.trim() === "") return null;
  const position = Number(value);
  if (!Number.isFinite(position) || position < range.min || position > range.max) return null;
  return tidy(scale.toSetting(position));
}

/** The joystick dot in percent of its box: the stick's length capped at 1, up is forward. */
export function joystickDot(x: number, y: number): { left: number; top: number } {
  const r = Math.min(Math.hypot(x, y), 1);
  const a = Math.atan2(y, x);
  return { left: 50 + 40 * r * Math.cos(a), top: 50 - 40 * r * Math.sin(a) };
}
