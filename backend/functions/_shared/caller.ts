// Who is calling, as far as a function can tell: the address the project's gateway writes into the
// header that the operator names in CALLER_ADDRESS_HEADER. Only a header the gateway writes will do:
// one the caller can set would let each request pass for a new caller. In a list (X-Forwarded-For's
// form) the gateway appends the address it sees after whatever the caller wrote: the last element.

/**
 * The caller's address, or null when no header is named or it holds no single address: of a list,
 * its last element, when that is one address.
 */
export function callerAddress(request: Request, header = Deno.env.get("CALLER_ADDRESS_HEADER")): string | null {
  if (!header) return null;
  const value = request.headers.get(header) ?? "";
  const last = value.slice(value.lastIndexOf(",") + 1).trim();
  return last.length <= 45 && callerKey(last) !== null ? last : null;
}

/** The longest text a count goes under as written: the project's count keeps 64 characters. */
const CountedTextLength = 64;

/** What a request's calls are counted under, and whether that is one caller's address. */
export interface Counted {
  key: string;
  oneAddress: boolean;
}

/**
 * What a request's calls are counted under: its caller's key (below) when the header holds one
 * address or ends a list with one, else the header's whole text (a longer one by its SHA-256
 * digest): "unknown", nothing at all. A gateway that writes no address then has all such calls
 * counted together, never for nobody, and a text that differs anywhere counts apart. Null when no
 * header is named.
 */
export async function countedUnder(
  request: Request,
  header = Deno.env.get("CALLER_ADDRESS_HEADER"),
): Promise<Counted | null> {
  if (!header) return null;
  const address = callerAddress(request, header);
  if (address !== null) return { key: callerKey(address)!, oneAddress: true };
  const text = request.headers.get(header) ?? "";
  return { key: text.length <= CountedTextLength ? text : await digest(text), oneAddress: false };
}

/** "sha256:" and the Base64 digest of the text's UTF-8 bytes: 51 characters. */
async function digest(text: string): Promise<string> {
  const bytes = new Uint8Array(await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text)));
  return `sha256:${btoa(String.fromCharCode(...bytes))}`;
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
