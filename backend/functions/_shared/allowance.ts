// The relays' allowance per caller: at most RELAY_CALLS_PER_HOUR calls an hour from one address
// (see caller.ts), counted from its first call. The count lives in this instance's memory: the
// hosted project runs several instances and starts new ones, so it stops one greedy caller, it is
// no exact quota. Without the secret, or without a caller's address, nothing is counted.

const HourMs = 3_600_000;
/** Beyond this many callers in an hour, new ones go uncounted: the memory stays bounded. */
const MaxCallers = 10_000;

const hours = new Map<string, { start: number; calls: number }>();

/** Seconds until `caller` may call again; 0 when this call is within its allowance (and counts). */
export function secondsToWait(caller: string | null, now = Date.now()): number {
  const allowance = Number(Deno.env.get("RELAY_CALLS_PER_HOUR"));
  if (caller === null || !(allowance > 0)) return 0;
  let hour = hours.get(caller);
  if (!hour || now - hour.start >= HourMs) {
    if (!hour && hours.size >= MaxCallers) forgetPastHours(now);
    if (!hour && hours.size >= MaxCallers) return 0;
    hour = { start: now, calls: 0 };
    hours.set(caller, hour);
  }
  if (hour.calls >= allowance) return Math.ceil((hour.start + HourMs - now) / 1000);
  hour.calls += 1;
  return 0;
}

function forgetPastHours(now: number) {
  for (const [caller, hour] of hours) {
    if (now - hour.start >= HourMs) hours.delete(caller);
  }
}
