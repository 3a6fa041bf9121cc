import {
  DayMs,
  HourMs,
  InstanceCount,
  type Limits,
  RelayAllowance,
  type Surroundings,
} from "../../functions/_shared/allowance.ts";
import { expectEqual } from "./expect.ts";

const T0 = Date.UTC(2026, 0, 1);
const s = 1000;

Deno.test("an instance counts each caller's hour and day from its first call, refused calls left out", () => {
  // Each step: the moment of a call and the seconds it waits (0: allowed and counted).
  const cases: { name: string; limits: Limits; steps: [number, number][] }[] = [
    {
      name: "hour",
      limits: { perHour: 2, perDay: 0 },
      steps: [[0, 0], [1 * s, 0], [2 * s, 3598], [HourMs - 1, 1], [HourMs, 0], [HourMs, 0], [HourMs, 3600]],
    },
    {
      name: "refusalsDoNotCount",
      limits: { perHour: 1, perDay: 0 },
      steps: [[0, 0], [10 * s, 3590], [20 * s, 3580], [HourMs + 5 * s, 0], [HourMs + 6 * s, 3599]],
    },
    {
      name: "day",
      limits: { perHour: 0, perDay: 2 },
      steps: [[0, 0], [HourMs, 0], [2 * HourMs, 79200], [DayMs, 0]],
    },
    {
      // The hour comes round again while the day is spent: the day's wait holds.
      name: "hourAndDay",
      limits: { perHour: 2, perDay: 3 },
      steps: [[0, 0], [0, 0], [s, 3599], [HourMs, 0], [HourMs + s, 82799], [2 * HourMs, 79200], [DayMs, 0]],
    },
    {
      // Both spent: the caller waits for the later of the two.
      name: "bothSpent",
      limits: { perHour: 1, perDay: 1 },
      steps: [[0, 0], [s, 86399]],
    },
  ];
  for (const { name, limits, steps } of cases) {
    const count = new InstanceCount();
    for (const [at, wait] of steps) {
      expectEqual(count.secondsToWait("192.0.2.1", limits, T0 + at), wait, `${name} at ${at} ms`);
    }
  }
});

Deno.test("a full instance forgets the caller whose count began first, and still counts the new one", () => {
  const limits = { perHour: 1, perDay: 0 };
  const count = new InstanceCount(3);
  for (const [caller, at] of [["a", 0], ["b", 1], ["c", 2]] as const) count.secondsToWait(caller, limits, T0 + at * s);
  // a's hour begins again: a is now the latest, b the first.
  count.secondsToWait("a", limits, T0 + HourMs);

  expectEqual(count.secondsToWait("d", limits, T0 + HourMs + s), 0, "a new caller past the capacity counts");
  expectEqual(count.secondsToWait("d", limits, T0 + HourMs + s), 3600, "and is refused past its figure");
  expectEqual(count.size, 3, "the capacity holds");
  expectEqual(count.secondsToWait("c", limits, T0 + HourMs + s), 1, "c is still counted");
  expectEqual(count.secondsToWait("a", limits, T0 + HourMs + s), 3599, "a, whose hour began again, too");
  expectEqual(count.secondsToWait("b", limits, T0 + HourMs + s), 0, "b, the oldest, was forgotten");
});

/** Surroundings with the given settings, whose log and requests the test reads. */
function surroundings(settings: Record<string, string>, database?: (body: unknown) => Response | Promise<Response>) {
  const logged: string[] = [];
  const asked: unknown[] = [];
  const around: Surroundings = {
    setting: (name) => settings[name],
    log: (line) => logged.push(line),
    fetch: async (input, init) => {
      const body = JSON.parse(String(init?.body));
      asked.push({ url: String(input), headers: init?.headers, body });
      if (!database) throw new Error("the test sets no project");
      return await database(body);
    },
  };
  return { around, logged, asked };
}

function from(address: string): Request {
  return new Request("http://fonction/tmdb/3/movie/1", { headers: { "X-Real-IP": address } });
}

Deno.test("each relay has its own figures, the shared one standing in for its hour", () => {
  const cases: { name: string; settings: Record<string, string>; tmdb: Limits; omdb: Limits; logged: string[] }[] = [
    { name: "none", settings: {}, tmdb: { perHour: 0, perDay: 0 }, omdb: { perHour: 0, perDay: 0 }, logged: [] },
    {
      name: "sharedAsBefore",
      settings: { RELAY_CALLS_PER_HOUR: "500" },
      tmdb: { perHour: 500, perDay: 0 },
      omdb: { perHour: 500, perDay: 0 },
      logged: [],
    },
    {
      name: "omdbOfItsOwn",
      settings: { RELAY_CALLS_PER_HOUR: "500", OMDB_CALLS_PER_HOUR: "40", OMDB_CALLS_PER_DAY: " 100 " },
      tmdb: { perHour: 500, perDay: 0 },
      omdb: { perHour: 40, perDay: 100 },
      logged: [],
    },
    {
      name: "ownZeroLiftsTheShared",
      settings: { RELAY_CALLS_PER_HOUR: "500", TMDB_CALLS_PER_HOUR: "0" },
      tmdb: { perHour: 0, perDay: 0 },
      omdb: { perHour: 500, perDay: 0 },
      logged: [],
    },
    {
      name: "notANumber",
      settings: { RELAY_CALLS_PER_HOUR: "cinq cents", OMDB_CALLS_PER_DAY: "-1" },
      tmdb: { perHour: 0, perDay: 0 },
      omdb: { perHour: 0, perDay: 0 },
      logged: [
        "RELAY_CALLS_PER_HOUR n'est pas un nombre entier de demandes : ignoré.",
        "OMDB_CALLS_PER_DAY n'est pas un nombre entier de demandes : ignoré.",
      ],
    },
  ];
  for (const c of cases) {
    const { around, logged } = surroundings(c.settings);
    const allowance = new RelayAllowance(around);

    expectEqual(allowance.limitsOf("tmdb"), c.tmdb, `${c.name}: tmdb`);
    expectEqual(allowance.limitsOf("omdb"), c.omdb, `${c.name}: omdb`);
    expectEqual(allowance.limitsOf("omdb"), c.omdb, `${c.name}: omdb again`);
    expectEqual(logged, c.logged, `${c.name}: log`);
  }
});

Deno.test("a limit that counts nobody says so once", async () => {
  const cases: { name: string; settings: Record<string, string>; request: Request; logged: string[] }[] = [
    {
      name: "noHeaderNamed",
      settings: { RELAY_CALLS_PER_HOUR: "1" },
      request: from("192.0.2.1"),
      logged: [
        "Limite des relais sans effet : CALLER_ADDRESS_HEADER n'est pas réglé, aucun appel n'est compté " +
        "(voir backend/README.md).",
      ],
    },
    { name: "noLimit", settings: {}, request: from("192.0.2.1"), logged: [] },
  ];
  for (const c of cases) {
    const { around, logged } = surroundings(c.settings);
    const allowance = new RelayAllowance(around);

    for (let call = 0; call < 3; ++call) expectEqual(await allowance.secondsToWait(c.request, "tmdb", T0), 0, c.name);

    expectEqual(logged, c.logged, c.name);
  }
});

Deno.test("calls whose header holds no address count together, under its whole text", async () => {
  const settings = { RELAY_CALLS_PER_HOUR: "1", CALLER_ADDRESS_HEADER: "X-Client-IP" };
  const headed = (value?: string) =>
    new Request("http://fonction/tmdb/3/movie/1", {
      headers: value === undefined ? { "X-Real-IP": "192.0.2.1" } : { "X-Client-IP": value },
    });
  const long = "1".repeat(64);
  const cases: { name: string; values: (string | undefined)[]; waits: number[] }[] = [
    { name: "listOfNoAddress", values: ["192.0.2.7, unknown", "192.0.2.7, unknown"], waits: [0, 3600] },
    { name: "unknown", values: ["unknown", "unknown"], waits: [0, 3600] },
    { name: "emptyOrAbsent", values: ["", undefined], waits: [0, 3600] },
    { name: "absent", values: [undefined, undefined], waits: [0, 3600] },
    { name: "otherTexts", values: ["unknown", "inconnu", "unknown"], waits: [0, 0, 3600] },
    { name: "wholePast64", values: [`${long}a`, `${long}b`, `${long}a`], waits: [0, 0, 3600] },
    { name: "apartFromTheAddress", values: ["192.0.2.7", "192.0.2.7, unknown", "192.0.2.7"], waits: [0, 0, 3600] },
  ];
  for (const c of cases) {
    const { around, logged } = surroundings(settings);
    const allowance = new RelayAllowance(around);

    const waits = [];
    for (const value of c.values) waits.push(await allowance.secondsToWait(headed(value), "tmdb", T0));

    expectEqual(waits, c.waits, c.name);
    expectEqual(logged, [
      "Limite des relais : l'en-tête X-Client-IP ne porte pas d'adresse, seule ou en fin de liste : ces appels " +
      "sont comptés sous le texte entier de l'en-tête.",
    ], `${c.name}: log`);
  }
});

Deno.test("the project's count decides when the project has one, this instance's otherwise", async () => {
  const settings = {
    RELAY_CALLS_PER_HOUR: "1",
    OMDB_CALLS_PER_DAY: "100",
    CALLER_ADDRESS_HEADER: "X-Real-IP",
    SUPABASE_URL: "http://projet",
    SUPABASE_SERVICE_ROLE_KEY: "cle-de-service",
  };
  const cases: { name: string; database: () => Response; waits: number[]; logged: string[] }[] = [
    { name: "counted", database: () => Response.json(0), waits: [0, 0, 0], logged: [] },
    { name: "refused", database: () => Response.json(1234), waits: [1234, 1234, 1234], logged: [] },
    {
      name: "madeBeforeTheCount",
      database: () => Response.json({ code: "PGRST202" }, { status: 404 }),
      waits: [0, 3600, 3600],
      logged: [
        "Décompte partagé des relais absent de la base (backend/migrations/relay-calls.sql) : " +
        "chaque instance compte seule.",
      ],
    },
    {
      name: "failing",
      database: () => Response.json({ message: "panne" }, { status: 503 }),
      waits: [0, 3600, 3600],
      logged: ["Décompte partagé des relais en échec (Error: réponse 503) : cette instance compte seule."],
    },
    {
      name: "unreadable",
      database: () => Response.json("beaucoup"),
      waits: [0, 3600, 3600],
      logged: ["Décompte partagé des relais en échec (Error: réponse illisible) : cette instance compte seule."],
    },
  ];
  for (const c of cases) {
    const { around, logged, asked } = surroundings(settings, c.database);
    const allowance = new RelayAllowance(around);

    const waits = [];
    for (const address of ["2001:db8:1:2::1", "2001:db8:1:2::2", "2001:db8:1:2:ffff::3"]) {
      waits.push(await allowance.secondsToWait(from(address), "omdb", T0));
    }

    expectEqual(waits, c.waits, `${c.name}: waits`);
    expectEqual(logged, c.logged, `${c.name}: log`);
    // Asked again after a failure; never again once the project has no count.
    expectEqual(asked.length, c.name === "madeBeforeTheCount" ? 1 : 3, `${c.name}: requests`);
    expectEqual(asked[0], {
      url: "http://projet/rest/v1/rpc/vimbo_relay_call",
      headers: {
        apikey: "cle-de-service",
        Authorization: "Bearer cle-de-service",
        "Content-Type": "application/json",
      },
      body: { relay_name: "omdb", caller_key: "2001:db8:1:2::/64", per_hour: 1, per_day: 100 },
    }, `${c.name}: request`);
  }
});
