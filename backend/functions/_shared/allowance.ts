// The relays' allowance per caller (caller.ts says who one caller is): each relay's calls in the
// hour and in the day since the caller's first, at most the operator's figures. Counted in the
// project's database when its schema has the count, for every instance of the relay at once;
// otherwise in this instance's memory, which the platform recycles within minutes: that count
// stops one greedy caller for a while, and no more.

import { countedUnder } from "./caller.ts";
import { type Project, sharedWait } from "./sharedCount.ts";

/** Calls allowed in an hour and in a day; 0 sets no limit. */
export interface Limits {
  perHour: number;
  perDay: number;
}

/** What the allowance reads and writes outside itself, replaced in tests. */
export interface Surroundings {
  setting(name: string): string | undefined;
  log(line: string): void;
  fetch: typeof fetch;
}

export const HourMs = 3_600_000;
export const DayMs = 86_400_000;
/** Callers an instance remembers; past it, the one whose count began first is forgotten. */
const MaxCallers = 10_000;

const hosted: Surroundings = {
  setting: (name) => Deno.env.get(name),
  log: (line) => console.error(line),
  fetch: (input, init) => fetch(input, init),
};

interface Tally {
  hourStart: number;
  hourCalls: number;
  dayStart: number;
  dayCalls: number;
}

/** The count in this instance's memory, of at most `capacity` callers. */
export class InstanceCount {
  readonly #tallies = new Map<string, Tally>();

  constructor(readonly capacity = MaxCallers) {}

  get size(): number {
    return this.#tallies.size;
  }

  /** Seconds until `key` may call again; 0 when this call is within its allowance (and counts). */
  secondsToWait(key: string, limits: Limits, now: number): number {
    const tally = this.#tallyOf(key, now);
    const wait = waitFor(tally, limits, now);
    if (wait === 0) {
      tally.hourCalls += 1;
      tally.dayCalls += 1;
    }
    return wait;
  }

  #tallyOf(key: string, now: number): Tally {
    const known = this.#tallies.get(key);
    const tally = known ?? { hourStart: now, hourCalls: 0, dayStart: now, dayCalls: 0 };
    if (!renewed(tally, now) && known) return known;
    // Kept in the order their counts began: the first is the one to forget.
    this.#tallies.delete(key);
    while (this.#tallies.size >= this.capacity) this.#tallies.delete(this.#tallies.keys().next().value!);
    this.#tallies.set(key, tally);
    return tally;
  }
}

/** Starts the hour or the day again once it has passed; true when either did. */
function renewed(tally: Tally, now: number): boolean {
  const hourOver = now - tally.hourStart >= HourMs;
  const dayOver = now - tally.dayStart >= DayMs;
  if (hourOver) Object.assign(tally, { hourStart: now, hourCalls: 0 });
  if (dayOver) Object.assign(tally, { dayStart: now, dayCalls: 0 });
  return hourOver || dayOver;
}

/** Seconds until every spent allowance of `tally` starts again; 0 when none is spent. */
function waitFor(tally: Tally, limits: Limits, now: number): number {
  const hour = limits.perHour > 0 && tally.hourCalls >= limits.perHour ? tally.hourStart + HourMs - now : 0;
  const day = limits.perDay > 0 && tally.dayCalls >= limits.perDay ? tally.dayStart + DayMs - now : 0;
  return Math.ceil(Math.max(hour, day) / 1000);
}

export class RelayAllowance {
  readonly #memory: InstanceCount;
  readonly #said = new Set<string>();
  #sharedCountMissing = false;

  constructor(private readonly around: Surroundings = hosted, capacity = MaxCallers) {
    this.#memory = new InstanceCount(capacity);
  }

  /**
   * The relay's figures: its own (TMDB_CALLS_PER_HOUR, OMDB_CALLS_PER_DAY…), else for the hour the
   * one that every relay shares (RELAY_CALLS_PER_HOUR).
   */
  limitsOf(relay: string): Limits {
    const own = relay.toUpperCase();
    return {
      perHour: this.#figure(`${own}_CALLS_PER_HOUR`) ?? this.#figure("RELAY_CALLS_PER_HOUR") ?? 0,
      perDay: this.#figure(`${own}_CALLS_PER_DAY`) ?? 0,
    };
  }

  /** Seconds until the request's caller may call `relay` again; 0 when this call is allowed (and counts). */
  async secondsToWait(request: Request, relay: string, now = Date.now()): Promise<number> {
    const limits = this.limitsOf(relay);
    if (limits.perHour === 0 && limits.perDay === 0) return 0;
    const header = this.around.setting("CALLER_ADDRESS_HEADER");
    const counted = await countedUnder(request, header);
    if (counted === null) {
      this.#sayOnce(
        "sans en-tête",
        "Limite des relais sans effet : CALLER_ADDRESS_HEADER n'est pas réglé, aucun appel n'est compté " +
          "(voir backend/README.md).",
      );
      return 0;
    }
    if (!counted.oneAddress) {
      this.#sayOnce(
        "sans adresse",
        `Limite des relais : l'en-tête ${header} ne porte pas d'adresse, seule ou en fin de liste : ces appels ` +
          "sont comptés sous le texte entier de l'en-tête.",
      );
    }
    return await this.#sharedWait(relay, counted.key, limits) ??
      this.#memory.secondsToWait(`${relay} ${counted.key}`, limits, now);
  }

  /** The project's count, or null when there is none to ask or it fails (the log says why, once). */
  async #sharedWait(relay: string, caller: string, limits: Limits): Promise<number | null> {
    const project = this.#project();
    if (!project || this.#sharedCountMissing) return null;
    try {
      const wait = await sharedWait(project, relay, caller, limits, this.around.fetch);
      if (wait !== null) return wait;
      this.#sharedCountMissing = true;
      this.#sayOnce(
        "décompte absent",
        "Décompte partagé des relais absent de la base (backend/migrations/relay-calls.sql) : " +
          "chaque instance compte seule.",
      );
    } catch (failure) {
      this.#sayOnce(
        "décompte en échec",
        `Décompte partagé des relais en échec (${failure}) : cette instance compte seule.`,
      );
    }
    return null;
  }

  #project(): Project | null {
    const url = this.around.setting("SUPABASE_URL");
    const key = this.around.setting("SUPABASE_SERVICE_ROLE_KEY");
    return url && key ? { url, key } : null;
  }

  /** A figure the operator set; undefined when unset, or not a whole number (said once). */
  #figure(name: string): number | undefined {
    const text = this.around.setting(name)?.trim();
    if (!text) return undefined;
    if (/^\d{1,9}$/.test(text)) return Number(text);
    this.#sayOnce(name, `${name} n'est pas un nombre entier de demandes : ignoré.`);
    return undefined;
  }

  /** Writes `line` to the log unless a line of that `kind` went there already. */
  #sayOnce(kind: string, line: string) {
    if (this.#said.has(kind)) return;
    this.#said.add(kind);
    this.around.log(line);
  }
}
