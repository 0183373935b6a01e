// The dongle's radio channels as the channel selects offer them, and the channel a select's
// value names: nothing to send for a value that is no channel (the "--" entry of an unknown
// channel, or anything a page script put there).
export const channels = Array.from({ length: 13 }, (_, i) => i + 1);

export function channelOf(value: string): number | null {
  if (!/^\d+$/.test(value)) return null;
  const channel = Number(value);
  return channels.includes(channel) ? channel : null;
}
