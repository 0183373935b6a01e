// The choices of "Goes to sleep after": never (255), 5, 10, 20 and 30 minutes, and the
// device's own value when it is another.
export const NEVER = 255;
const STANDARD = [NEVER, 5, 10, 20, 30];

export function sleepChoices(current: number | null): number[] {
  return current === null || STANDARD.includes(current) ? STANDARD : [...STANDARD, current];
}
