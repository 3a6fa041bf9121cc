// The relays' count in the project's database (vimbo_relay_call in schema.sql): one call per relayed
// request, with the service-role key, the only one allowed to run it.

import type { Limits } from "./allowance.ts";

/** The project's address and its service-role key. */
export interface Project {
  url: string;
  key: string;
}

const TimeoutMs = 5_000;

/**
 * Seconds until `caller` may call `relay` again, 0 when this call is allowed (and counted); null
 * when the project's schema has no count (made before it). Throws when the project fails.
 */
export async function sharedWait(
  project: Project,
  relay: string,
  caller: string,
  limits: Limits,
  send: typeof fetch,
): Promise<number | null> {
  const answer = await send(`${project.url}/rest/v1/rpc/vimbo_relay_call`, {
    method: "POST",
    headers: { apikey: project.key, Authorization: `Bearer ${project.key}`, "Content-Type": "application/json" },
    body: JSON.stringify({ relay_name: relay, caller_key: caller, per_hour: limits.perHour, per_day: limits.perDay }),
    signal: AbortSignal.timeout(TimeoutMs),
  });
  if (answer.status === 404) {
    await answer.body?.cancel();
    return null;
  }
  if (!answer.ok) {
    await answer.body?.cancel();
    throw new Error(`réponse ${answer.status}`);
  }
  const wait = await answer.json();
  if (!Number.isInteger(wait) || wait < 0) throw new Error("réponse illisible");
  return wait;
}
