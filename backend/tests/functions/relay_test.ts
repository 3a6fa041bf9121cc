// The relays' allowance as a caller meets it, through the relay itself: the service and the log are
// the test's, the count this instance's (the project has no count to ask here).

import { relay, type RelayRoute } from "../../functions/_shared/relay.ts";
import { expectEqual } from "./expect.ts";

const route = (name: string): RelayRoute => ({
  name,
  service: name.toUpperCase(),
  base: "http://127.0.0.1:9",
  baseVariable: `${name.toUpperCase()}_API_BASE`,
  keyVariable: `${name.toUpperCase()}_API_KEY`,
  keyItem: "api_key",
  paths: [/^\/?$/],
  items: new Set(["i"]),
});
const tmdb = route("tmdb");
const omdb = route("omdb");

const logged: string[] = [];
console.error = (line: unknown) => logged.push(String(line));
let served = 0;
globalThis.fetch = () => {
  served += 1;
  return Promise.resolve(Response.json({ Response: "True" }));
};

/** The relay's settings for one test: the keys, and `more`; any other left unset. */
function settle(more: Record<string, string>) {
  for (const name of Object.keys(Deno.env.toObject())) {
    if (/CALLS_PER|CALLER_ADDRESS|SUPABASE/.test(name)) Deno.env.delete(name);
  }
  const settings: Record<string, string> = { TMDB_API_KEY: "cle-tmdb", OMDB_API_KEY: "cle-omdb", ...more };
  for (const [name, value] of Object.entries(settings)) Deno.env.set(name, value);
  logged.length = 0;
  served = 0;
}

/** The statuses of one call from each address in turn, written into `header`. */
async function statuses(to: RelayRoute, addresses: string[], header = "X-Real-IP"): Promise<number[]> {
  const answers = [];
  for (const address of addresses) {
    const request = new Request(`http://fonction/${to.name}?i=tt1`, { headers: { [header]: address } });
    const answer = await relay(request, to);
    await answer.body?.cancel();
    answers.push(answer.status);
  }
  return answers;
}

Deno.test("an IPv6 caller is counted by its /64, an IPv4 one written as IPv6 as itself", async () => {
  settle({ RELAY_CALLS_PER_HOUR: "2", CALLER_ADDRESS_HEADER: "X-Real-IP" });

  expectEqual(
    await statuses(tmdb, ["2001:db8:a:b::1", "2001:db8:a:b:1:2:3:4", "2001:db8:a:b::ffff", "2001:db8:a:c::1"]),
    [200, 200, 429, 200],
    "addresses of one /64, then the next /64",
  );
  expectEqual(await statuses(tmdb, ["192.0.2.9", "::ffff:192.0.2.9", "::ffff:c000:209"]), [200, 200, 429], "mapped");
  expectEqual(served, 5, "refused calls never reach the service");
});

Deno.test("a caller writing the head of a list counts under the address the gateway appended", async () => {
  settle({ RELAY_CALLS_PER_HOUR: "3", CALLER_ADDRESS_HEADER: "X-Forwarded-For" });
  const eight = (value: (n: number) => string) => Array.from({ length: 8 }, (_, n) => value(n));
  const cases: { name: string; values: string[] }[] = [
    { name: "ipv4", values: eight((n) => `198.51.100.${n}, 203.0.113.9`) },
    { name: "severalHeads", values: eight((n) => `10.0.0.${n}, unknown, 192.0.2.${n},203.0.113.10`) },
    { name: "longHeads", values: eight((n) => `${"x".repeat(70)}${n}, 203.0.113.11`) },
    { name: "ipv6OfOneNetwork", values: eight((n) => `198.51.100.${n}, 2001:db8:5:6::${n + 1}`) },
    { name: "noHeadAtAll", values: eight(() => "203.0.113.12") },
  ];
  for (const c of cases) {
    expectEqual(await statuses(tmdb, c.values, "X-Forwarded-For"), [200, 200, 200, 429, 429, 429, 429, 429], c.name);
  }
  expectEqual(logged, [], "every call had its caller's address");
});

Deno.test("a gateway that writes a port, brackets or a zone counts the caller by its address", async () => {
  settle({ RELAY_CALLS_PER_HOUR: "3", CALLER_ADDRESS_HEADER: "X-Forwarded-For" });
  const eight = (value: (n: number) => string) => Array.from({ length: 8 }, (_, n) => value(n));
  // Each caller writes a new head, and each connection comes from a new port.
  const cases: { name: string; values: string[] }[] = [
    { name: "ipv4WithPort", values: eight((n) => `198.51.100.${n}, 203.0.113.20:${40000 + n}`) },
    { name: "bracketedIpv6", values: eight((n) => `198.51.100.${n}, [2001:db8:20:1::${n + 1}]`) },
    { name: "bracketedIpv6WithPort", values: eight((n) => `198.51.100.${n}, [2001:db8:20:2::1]:${40000 + n}`) },
    { name: "ipv6WithZone", values: eight((n) => `198.51.100.${n}, 2001:db8:20:3::${n + 1}%eth0`) },
    { name: "bracketedZoneWithPort", values: eight((n) => `198.51.100.${n}, [2001:db8:20:4::1%eth${n}]:${40000 + n}`) },
  ];
  for (const c of cases) {
    expectEqual(await statuses(tmdb, c.values, "X-Forwarded-For"), [200, 200, 200, 429, 429, 429, 429, 429], c.name);
  }
  expectEqual(logged, [], "every call had its caller's address");
});

Deno.test("past ten thousand callers in an hour, a new caller is still counted", async () => {
  settle({ RELAY_CALLS_PER_HOUR: "2", CALLER_ADDRESS_HEADER: "X-Real-IP" });
  const crowd = Array.from({ length: 10_000 }, (_, n) => `10.0.${n >> 8}.${n & 0xff}`);
  await statuses(tmdb, crowd);

  expectEqual(await statuses(tmdb, ["192.0.2.200", "192.0.2.200", "192.0.2.200"]), [200, 200, 429], "new caller");
});

Deno.test("each relay keeps its own figure, OMDb's below the shared one", async () => {
  settle({ RELAY_CALLS_PER_HOUR: "2", OMDB_CALLS_PER_HOUR: "1", CALLER_ADDRESS_HEADER: "X-Real-IP" });

  expectEqual(await statuses(omdb, ["192.0.2.30", "192.0.2.30"]), [200, 429], "omdb");
  expectEqual(await statuses(tmdb, ["192.0.2.30", "192.0.2.30", "192.0.2.30"]), [200, 200, 429], "tmdb");
});

Deno.test("a limit with no caller's address to count says so in one line", async () => {
  settle({ RELAY_CALLS_PER_HOUR: "1" });

  expectEqual(await statuses(tmdb, ["192.0.2.40", "192.0.2.40", "192.0.2.40"]), [200, 200, 200], "statuses");

  expectEqual(logged.length, 1, "lines");
  expectEqual(logged[0].includes("CALLER_ADDRESS_HEADER"), true, logged[0]);
});
