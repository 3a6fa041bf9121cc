// A relay to a metadata service for programs without a key of their own: it passes on the
// program's request with the operator's key, and the service's answer (status and JSON) unchanged.
// Only what the program asks for goes through: GET, its paths, its query items.

import { RelayAllowance } from "./allowance.ts";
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
const allowance = new RelayAllowance();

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
  const wait = await allowance.secondsToWait(request, route.name);
  if (wait > 0) {
    const refused = refusal(429, `Trop de demandes au relais ${route.service} : réessayez plus tard.`);
    refused.headers.set("Retry-After", String(wait));
    return refused;
  }
  items.push([route.keyItem, key[route.keyVariable]]);
  const target = new URL(path || "/", Deno.env.get(route.baseVariable) ?? route.base);
  // Encoded as the program encodes them (a blank as %20, not the form's "+").
  target.search = items.map(([item, value]) => `${encodeURIComponent(item)}=${encodeURIComponent(value)}`).join("&");
  return await forwarded(target, route.service, key[route.keyVariable]);
}

async function forwarded(target: URL, service: string, key: string): Promise<Response> {
  try {
    const answer = await fetch(target, {
      headers: { Accept: "application/json" },
      signal: AbortSignal.timeout(UpstreamTimeoutMs),
    });
    // A title the service does not know is an answer like the others; the rest tell the operator something.
    if (!answer.ok && answer.status !== 404) console.error(`${service} a répondu ${answer.status}.`);
    return new Response(answer.body, {
      status: answer.status,
      headers: { "Content-Type": answer.headers.get("Content-Type") ?? "application/json" },
    });
  } catch (failure) {
    console.error(`${service} injoignable : ${described(failure, key)}.`);
    return refusal(502, `${service} ne répond pas.`);
  }
}

/**
 * A failed fetch as the log may hold it: its kind and its reasons, with every address cut out.
 * The address carries the operator's key, and some Deno releases write it into the error's text.
 */
function described(failure: unknown, key: string): string {
  const reasons: string[] = [];
  for (let error = failure; error instanceof Error && reasons.length < 4; error = error.cause) {
    reasons.push(error.name === "Error" ? error.message : `${error.name}: ${error.message}`);
  }
  const text = reasons.length > 0 ? reasons.join(" ; ") : String(failure);
  return text.replace(/[a-z][a-z0-9+.-]*:\/\/[^\s()]*/gi, "<adresse>").replaceAll(key, "<clé>");
}
