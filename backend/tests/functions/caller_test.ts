import { addressIn, callerAddress, callerKey, countedUnder, representative } from "../../functions/_shared/caller.ts";
import { expectEqual } from "./expect.ts";

Deno.test("one caller is an IPv4 address or an IPv6 /64, whatever its spelling", () => {
  const cases: [string, string | null][] = [
    ["192.0.2.7", "192.0.2.7"],
    ["0.0.0.0", "0.0.0.0"],
    ["255.255.255.255", "255.255.255.255"],
    // A line holds a whole /64 and picks any address in it.
    ["2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"],
    ["2001:db8:1:2::9", "2001:db8:1:2::/64"],
    ["2001:DB8:1:2:FFFF:FFFF:FFFF:FFFF", "2001:db8:1:2::/64"],
    ["2001:0db8:0001:0002::", "2001:db8:1:2::/64"],
    ["2001:db8:1:3::9", "2001:db8:1:3::/64"],
    ["2001:db8::", "2001:db8:0:0::/64"],
    ["::1", "0:0:0:0::/64"],
    ["::", "0:0:0:0::/64"],
    ["1:2:3:4:5:6:7::", "1:2:3:4::/64"],
    ["::2:3:4:5:6:7:8", "0:2:3:4::/64"],
    ["64:ff9b::192.0.2.7", "64:ff9b:0:0::/64"],
    // An IPv4 caller reaching an IPv6 socket is that IPv4 caller.
    ["::ffff:192.0.2.7", "192.0.2.7"],
    ["::FFFF:c000:0207", "192.0.2.7"],
    ["0:0:0:0:0:ffff:192.0.2.7", "192.0.2.7"],
    // Not one address.
    ["", null],
    ["256.0.0.1", null],
    ["192.0.2", null],
    ["192.0.2.7.1", null],
    ["192.0.2.7, 10.0.0.1", null],
    ["1:2:3:4:5:6:7:8:9", null],
    ["1:2:3:4:5:6:7", null],
    ["1::2::3", null],
    ["1:2:3:4:5:6:7::8", null],
    ["12345::", null],
    [":1", null],
    ["1:", null],
    ["192.0.2.7::", null],
    ["::ffff:192.0.2.256", null],
    ["fe80::1%eth0", null],
    ["<script>", null],
  ];
  for (const [address, key] of cases) expectEqual(callerKey(address), key, address);
});

Deno.test("a gateway's forms of one address read as that address, the port and the zone left out", () => {
  const cases: [string, string | null][] = [
    ["192.0.2.7", "192.0.2.7"],
    ["192.0.2.7:51234", "192.0.2.7"],
    ["192.0.2.7:65535", "192.0.2.7"],
    ["[2001:db8:1:2::7]", "2001:db8:1:2::7"],
    ["[2001:db8:1:2::7]:443", "2001:db8:1:2::7"],
    ["fe80::1%eth0", "fe80::1"],
    ["[fe80::1%wlp2s0.5]:8080", "fe80::1"],
    ["[::ffff:192.0.2.7]:80", "::ffff:192.0.2.7"],
    // Unbracketed, a port reads as the address's last group: an address of the same /64.
    ["2001:db8:1:2::7:443", "2001:db8:1:2::7:443"],
    // Not one address.
    ["192.0.2.7:65536", null],
    ["192.0.2.7:", null],
    ["[192.0.2.7]", null],
    ["[192.0.2.7]:80", null],
    ["192.0.2.7%eth0", null],
    ["[2001:db8::7", null],
    ["2001:db8::7]:80", null],
    ["[2001:db8::7]:", null],
    ["[2001:db8::7]x", null],
    ["fe80::1%", null],
    ["fe80::1%eth0%eth1", null],
    ["fe80::1%eth 0", null],
    ["unknown:80", null],
    ["[unknown]", null],
    [`[${"0:".repeat(7)}1%${"e".repeat(70)}]`, null],
  ];
  for (const [form, address] of cases) expectEqual(addressIn(form), address, form);
});

Deno.test("the address passed on for a caller is its IPv4 address or its /64's first", () => {
  const cases: [string, string][] = [
    ["192.0.2.7", "192.0.2.7"],
    ["::ffff:192.0.2.7", "192.0.2.7"],
    ["2001:db8:1:2:3:4:5:6", "2001:db8:1:2::"],
    ["2001:db8:1:2::ffff", "2001:db8:1:2::"],
    ["2001:db8::7", "2001:db8::"],
    ["1:0:0:2::9", "1:0:0:2::"],
    ["fe80::1", "fe80::"],
    ["::1", "::"],
  ];
  for (const [address, passed] of cases) expectEqual(representative(address), passed, address);
});

Deno.test("the address comes from the operator's header alone, trimmed, one address or a list's last, or none", () => {
  const request = (headers: Record<string, string>) => new Request("http://fonction/", { headers });
  const cases: [string, string | undefined, Record<string, string>, string | null][] = [
    ["ipv4", "X-Real-IP", { "X-Real-IP": " 192.0.2.7 " }, "192.0.2.7"],
    ["ipv6", "X-Real-IP", { "X-Real-IP": "2001:db8::7" }, "2001:db8::7"],
    ["noHeaderNamed", undefined, { "X-Real-IP": "192.0.2.7" }, null],
    ["otherHeader", "X-Real-IP", { "X-Forwarded-For": "192.0.2.7" }, null],
    // The gateway appends what it sees to what the caller wrote.
    ["list", "X-Forwarded-For", { "X-Forwarded-For": "192.0.2.7, 10.0.0.1" }, "10.0.0.1"],
    ["listWithoutSpaces", "X-Forwarded-For", { "X-Forwarded-For": "unknown,2001:db8::7 " }, "2001:db8::7"],
    ["listEndingElsewhere", "X-Forwarded-For", { "X-Forwarded-For": "10.0.0.1, unknown" }, null],
    ["listEndingEmpty", "X-Forwarded-For", { "X-Forwarded-For": "10.0.0.1," }, null],
    ["listEndingWithAPort", "X-Forwarded-For", { "X-Forwarded-For": "10.0.0.1, 192.0.2.7:443" }, "192.0.2.7"],
    ["bracketed", "X-Real-IP", { "X-Real-IP": "[2001:db8::7]:443" }, "2001:db8::7"],
    ["tooLong", "X-Real-IP", { "X-Real-IP": `${"0:".repeat(22)}:1` }, null],
  ];
  for (const [name, header, headers, address] of cases) {
    expectEqual(callerAddress(request(headers), header), address, name);
  }
});

Deno.test("a call counts under its caller's key, else under the header's whole text", async () => {
  const request = (headers: Record<string, string>) => new Request("http://fonction/", { headers });
  const cases: [string, string | undefined, Record<string, string>, { key: string; oneAddress: boolean } | null][] = [
    ["ipv4", "X-Real-IP", { "X-Real-IP": " 192.0.2.7 " }, { key: "192.0.2.7", oneAddress: true }],
    ["ipv6", "X-Real-IP", { "X-Real-IP": "2001:db8::7" }, { key: "2001:db8:0:0::/64", oneAddress: true }],
    ["list", "X-Real-IP", { "X-Real-IP": "192.0.2.7, 2001:db8::7" }, { key: "2001:db8:0:0::/64", oneAddress: true }],
    ["listOfNoAddress", "X-Real-IP", { "X-Real-IP": "192.0.2.7, x" }, { key: "192.0.2.7, x", oneAddress: false }],
    ["unknown", "X-Real-IP", { "X-Real-IP": "unknown" }, { key: "unknown", oneAddress: false }],
    ["absent", "X-Real-IP", { "X-Forwarded-For": "192.0.2.7" }, { key: "", oneAddress: false }],
    ["at64", "X-Real-IP", { "X-Real-IP": "x".repeat(64) }, { key: "x".repeat(64), oneAddress: false }],
    ["noHeaderNamed", undefined, { "X-Real-IP": "192.0.2.7" }, null],
  ];
  for (const [name, header, headers, counted] of cases) {
    expectEqual(await countedUnder(request(headers), header), counted, name);
  }
  // Past 64 characters, the text counts by its digest, which the project's count keeps whole: texts
  // that differ only at their end count apart, the same text together.
  const long = async (end: string) => (await countedUnder(request({ "X-Real-IP": "x".repeat(64) + end }), "X-Real-IP"))!;
  const [a, b, again] = [await long("a"), await long("b"), await long("a")];
  expectEqual([a.key.length <= 64, a.oneAddress, a.key === b.key, a.key === again.key], [true, false, false, true],
    `${a.key} ${b.key}`);
});
