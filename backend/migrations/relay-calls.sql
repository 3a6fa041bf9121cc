-- For a project made before the relays counted their calls in the database: the count and its
-- function, granted to the service role alone. Run it once, as schema.sql is run (psql
-- "$DATABASE_URL" -v ON_ERROR_STOP=1 -f migrations/relay-calls.sql); it may run again. Until it has
-- run, each instance of a relay counts on its own, and says so once in the function's log.

BEGIN;

-- The relays' count of calls, shared by every instance of the relay functions: per relay and caller
-- (an IPv4 address or an IPv6 /64), the calls in the hour and in the day since the first. Reached
-- only through vimbo_relay_call, by the service role.
CREATE TABLE IF NOT EXISTS vimbo_relay_calls (
    relay text NOT NULL CHECK (relay ~ '^[a-z]{1,20}$'),
    caller text NOT NULL CHECK (char_length(caller) <= 64),
    hour_start timestamptz NOT NULL,
    hour_calls integer NOT NULL DEFAULT 0,
    day_start timestamptz NOT NULL,
    day_calls integer NOT NULL DEFAULT 0,
    PRIMARY KEY (relay, caller)
);
CREATE INDEX IF NOT EXISTS vimbo_relay_calls_day_start ON vimbo_relay_calls (day_start);
ALTER TABLE vimbo_relay_calls ENABLE ROW LEVEL SECURITY;

-- One call of a caller to a relay: 0 when it is within the figures (and counts), else the seconds
-- until it would be. A figure of 0 sets no limit. The first call of a caller clears the callers
-- whose day is over.
CREATE OR REPLACE FUNCTION vimbo_relay_call(relay_name text, caller_key text, per_hour integer, per_day integer)
RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp
AS $$
DECLARE
    tally vimbo_relay_calls;
    hour_wait interval := interval '0';
    day_wait interval := interval '0';
BEGIN
    INSERT INTO vimbo_relay_calls (relay, caller, hour_start, day_start) VALUES (relay_name, caller_key, now(), now())
    ON CONFLICT (relay, caller) DO NOTHING;
    IF FOUND THEN
        DELETE FROM vimbo_relay_calls c
        WHERE c.day_start <= now() - interval '24 hours' AND c.hour_start <= now() - interval '1 hour';
    END IF;
    SELECT * INTO tally FROM vimbo_relay_calls c WHERE c.relay = relay_name AND c.caller = caller_key FOR UPDATE;
    IF tally.hour_start <= now() - interval '1 hour' THEN
        tally.hour_start := now();
        tally.hour_calls := 0;
    END IF;
    IF tally.day_start <= now() - interval '24 hours' THEN
        tally.day_start := now();
        tally.day_calls := 0;
    END IF;
    IF per_hour > 0 AND tally.hour_calls >= per_hour THEN
        hour_wait := tally.hour_start + interval '1 hour' - now();
    END IF;
    IF per_day > 0 AND tally.day_calls >= per_day THEN
        day_wait := tally.day_start + interval '24 hours' - now();
    END IF;
    IF hour_wait > interval '0' OR day_wait > interval '0' THEN
        RETURN ceil(extract(epoch FROM greatest(hour_wait, day_wait)))::integer;
    END IF;
    UPDATE vimbo_relay_calls c
    SET hour_start = tally.hour_start, hour_calls = tally.hour_calls + 1,
        day_start = tally.day_start, day_calls = tally.day_calls + 1
    WHERE c.relay = relay_name AND c.caller = caller_key;
    RETURN 0;
END
$$;

-- As the rights section of schema.sql: a hosted project grants every new object to every role.
REVOKE ALL ON TABLE vimbo_relay_calls FROM PUBLIC, anon, authenticated, service_role;
REVOKE ALL ON FUNCTION vimbo_relay_call(text, text, integer, integer) FROM PUBLIC, anon, authenticated, service_role;
GRANT EXECUTE ON FUNCTION vimbo_relay_call(text, text, integer, integer) TO service_role;

COMMIT;
