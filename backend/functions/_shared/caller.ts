// Who is calling, as far as a function can tell: the address the project's gateway writes into the
// header that the operator names in CALLER_ADDRESS_HEADER. Only a header the gateway overwrites
// will do: one the caller can set would let each request pass for a new caller.

const IPv4 = /^\d{1,3}(?:\.\d{1,3}){3}$/;
const IPv6 = /^[0-9a-f]*:[0-9a-f]*:[0-9a-f:.]*$/i;

/** The caller's address, or null when no header is named or it holds no single address. */
export function callerAddress(request: Request): string | null {
  const header = Deno.env.get("CALLER_ADDRESS_HEADER");
  if (!header) return null;
  const value = request.headers.get(header)?.trim() ?? "";
  return value.length <= 45 && (IPv4.test(value) || IPv6.test(value)) ? value : null;
}
