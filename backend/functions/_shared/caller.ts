// Who is calling, as far as a function can tell: the address the project's gateway writes into the
// header that the operator names in CALLER_ADDRESS_HEADER. Only a header the gateway writes will do:
// one the caller can set would let each request pass for a new caller. In a list (X-Forwarded-For's
// form) the gateway appends the address it sees after whatever the caller wrote: the last element.
// Gateways write it in several forms, with the caller's port among them, which changes with every
// connection: the address alone is the caller.

/**
 * The caller's address, or null when no header is named or it holds no single address: of a list,
 * its last element, when that is one address in one of the forms `addressIn` reads.
 */
export function callerAddress(request: Request, header = Deno.env.get("CALLER_ADDRESS_HEADER")): string | null {
  if (!header) return null;
  const value = request.headers.get(header) ?? "";
  return addressIn(value.slice(value.lastIndexOf(",") + 1).trim());
}

/** The longest form of one address: a bracketed IPv6 address, its zone and a port. */
const AddressFormLength = 80;

/**
 * The address a gateway wrote in one of its forms: alone, IPv4 with a port ("a.b.c.d:port"), IPv6
 * in brackets with or without a port ("[v6]", "[v6]:port"), IPv6 with a zone ("v6%zone", bracketed
 * too), the port and the zone left out; null for anything else.
 */
export function addressIn(text: string): string | null {
  if (text.length > AddressFormLength) return null;
  const form = /^\[([^\]]+)\](?::(\d{1,5}))?$/.exec(text) ?? /^([\d.]+):(\d{1,5})$/.exec(text);
  if (form && form[2] !== undefined && Number(form[2]) > 65535) return null;
  const written = form ? form[1] : text;
  const zone = /^([0-9a-f:.]+)%[\w.-]{1,32}$/i.exec(written);
  const address = zone ? zone[1] : written;
  const bracketed = form !== null && text.startsWith("[");
  const v6 = address.includes(":");
  if ((bracketed || zone) && !v6) return null;
  return callerKey(address) !== null ? address : null;
}

/**
 * The address that stands for the caller where one address is passed on: an IPv4 address (one
 * written as IPv6 too) itself, an IPv6 one the first address of its /64 network in its shortest
 * form, so that the addresses of one line count as one.
 */
export function representative(address: string): string | null {
  const key = callerKey(address);
  if (key === null || !key.endsWith("/64")) return key;
  const groups = [...key.slice(0, -"::/64".length).split(":").map((group) => parseInt(group, 16)), 0, 0, 0, 0];
  return shortestForm(groups);
}

/** Eight groups as RFC 5952 writes them: the longest run of two zero groups or more as "::". */
function shortestForm(groups: number[]): string {
  let [start, length] = [-1, 1];
  for (let at = 0; at < groups.length; at += 1) {
    let end = at;
    while (end < groups.length && groups[end] === 0) end += 1;
    if (end - at > length) [start, length] = [at, end - at];
  }
  const text = (part: number[]) => part.map((group) => group.toString(16)).join(":");
  return start < 0 ? text(groups) : `${text(groups.slice(0, start))}::${text(groups.slice(start + length))}`;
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
