// A relay to a metadata service for programs without a key of their own: it passes on the
// program's request with the operator's key, and the service's answer (status and JSON) unchanged.
// Only what the program asks for goes through: GET, its paths, its query items.

import { pathUnder, refusal, secrets } from "./answer.ts";

export interface RelayRoute {
  /** The function's name, the first segment of its path. */
  name: string;
  /** The service's name in the refusals. */
  service: string;
  /** The service's address, replaced by the environment variable `baseVariable` (tests). */
  base: string;
  baseVariable: string;
  /** The secret holding the operator's key, and the query item the service reads it from. */
  keyVariable: string;
  keyItem: string;
  /** The paths the program asks for, after the function's name. */
  paths: RegExp[];
  /** The query items the program sends. */
  items: ReadonlySet<string>;
}

const UpstreamTimeoutMs = 20_000;

export async function relay(request: Request, route: RelayRoute): Promise<Response> {
  if (request.method !== "GET") return refusal(405, "Seules les lectures (GET) sont relayées.");
  const path = pathUnder(request.url, route.name);
  if (path === null || !route.paths.some((allowed) => allowed.test(path))) {
    return refusal(404, "Cette adresse n'est pas relayée.");
  }
  const items = [...new URL(request.url).searchParams];
  const foreign = items.find(([item]) => !route.items.has(item));
  if (foreign) return refusal(400, `Paramètre non relayé : ${foreign[0]}.`);
  const key = secrets([route.keyVariable]);
  if (!key) return refusal(500, `Le relais ${route.service} n'est pas configuré.`);
  items.push([route.keyItem, key[route.keyVariable]]);
  const target = new URL(path || "/", Deno.env.get(route.baseVariable) ?? route.base);
  // Encoded as the program encodes them (a blank as %20, not the form's "+").
  target.search = items.map(([item, value]) => `${encodeURIComponent(item)}=${encodeURIComponent(value)}`).join("&");
  return await forwarded(target, route.service);
}

async function forwarded(target: URL, service: string): Promise<Response> {
  try {
    const answer = await fetch(target, {
      headers: { Accept: "application/json" },
      signal: AbortSignal.timeout(UpstreamTimeoutMs),
    });
    return new Response(answer.body, {
      status: answer.status,
      headers: { "Content-Type": answer.headers.get("Content-Type") ?? "application/json" },
    });
  } catch (failure) {
    // The address carries the operator's key: only the host goes to the log.
    console.error(`${service} injoignable (${target.host}) : ${failure}`);
    return refusal(502, `${service} ne répond pas.`);
  }
}
