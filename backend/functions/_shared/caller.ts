// Who is calling, as far as a function can tell: the address the project's gateway writes into the
// header that the operator names in CALLER_ADDRESS_HEADER. Only a header the gateway overwrites
// will do: one the caller can set would let each request pass for a new caller.

/** The caller's address, or null when no header is named or it holds no single address. */
export function callerAddress(request: Request, header = Deno.env.get("CALLER_ADDRESS_HEADER")): string | null {
  if (!header) return null;
  const value = request.headers.get(header)?.trim() ?? "";
  return value.length <= 45 && callerKey(value) !== null ? value : null;
}

/** The longest text a count goes under: the project's count keeps 64 characters of it. */
const CountedTextLength = 64;

/** What a request's calls are counted under, and whether that is one caller's address. */
export interface Counted {
  key: string;
  oneAddress: boolean;
}

/**
 * What a request's calls are counted under: its caller's key (below) when the header holds one
 * address, else the header's text as written, cut to 64 characters: a list, "unknown", nothing at
 * all. A gateway that writes no single address then has all such calls counted together, never
 * for nobody. Null when no header is named.
 */
export function countedUnder(request: Request, header = Deno.env.get("CALLER_ADDRESS_HEADER")): Counted | null {
  if (!header) return null;
  const address = callerAddress(request, header);
  if (address !== null) return { key: callerKey(address)!, oneAddress: true };
  // A header holds Latin-1 characters only: no surrogate pair to cut in two.
  return { key: (request.headers.get(header) ?? "").slice(0, CountedTextLength), oneAddress: false };
}

/**
 * What one caller's calls are counted under: an IPv4 address, or the /64 network of an IPv6 one
 * (a single line or host holds a whole /64 and picks any address in it); an IPv4 address written
 * as IPv6 (::ffff:a.b.c.d) counts as itself. Null for anything else.
 */
export function callerKey(address: string): string | null {
  const v4 = ipv4Bytes(address);
  if (v4) return v4.join(".");
  const groups = ipv6Groups(address);
  if (!groups) return null;
  if (groups.slice(0, 5).every((group) => group === 0) && groups[5] === 0xffff) {
    return [groups[6] >> 8, groups[6] & 0xff, groups[7] >> 8, groups[7] & 0xff].join(".");
  }
  return `${groups.slice(0, 4).map((group) => group.toString(16)).join(":")}::/64`;
}

function ipv4Bytes(text: string): number[] | null {
  const parts = text.split(".");
  if (parts.length !== 4 || !parts.every((part) => /^\d{1,3}$/.test(part))) return null;
  const bytes = parts.map(Number);
  return bytes.every((byte) => byte <= 255) ? bytes : null;
}

/** The eight 16-bit groups of an IPv6 address (with "::" and a dotted IPv4 tail), or null. */
function ipv6Groups(text: string): number[] | null {
  const halves = text.split("::");
  if (halves.length > 2) return null;
  const head = groupsOf(halves[0], halves.length === 1);
  const tail = halves.length === 2 ? groupsOf(halves[1], true) : [];
  if (!head || !tail) return null;
  const missing = 8 - head.length - tail.length;
  if (halves.length === 1 ? missing !== 0 : missing < 1) return null;
  return [...head, ...Array(halves.length === 2 ? missing : 0).fill(0), ...tail];
}

/** The groups of one side of "::"; a dotted IPv4 address may end the address, as two groups. */
function groupsOf(side: string, endsTheAddress: boolean): number[] | null {
  if (side === "") return [];
  const items = side.split(":");
  const v4 = endsTheAddress ? ipv4Bytes(items[items.length - 1]) : null;
  if (v4) items.splice(-1, 1, ((v4[0] << 8) | v4[1]).toString(16), ((v4[2] << 8) | v4[3]).toString(16));
  if (!items.every((item) => /^[0-9a-f]{1,4}$/i.test(item))) return null;
  return items.map((item) => parseInt(item, 16));
}
