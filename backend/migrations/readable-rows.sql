-- For a project made before every moment one account writes for another was bounded (run the
-- migrations before it first, in the order backend/README.md gives them). Run it once, as schema.sql
-- is run (psql "$DATABASE_URL" -v ON_ERROR_STOP=1 -f migrations/readable-rows.sql); it may run again.
-- - Every moment another account reads lies between 1970 and 2100, which every program reads; a
--   moment past them (infinity, a year of five digits, a date before Christ) made the whole list
--   holding it unreadable. Existing rows are brought within first: an optional moment is cleared; a
--   proposal's time past them becomes 1970, and an agreed start past them the time of its proposal;
--   a presence, a viewing or an activity (each written again every few seconds while it lives) is
--   deleted.
-- - A proposal either side has left is over ("cancelled"), and the cap of 20 counts every proposal
--   still waiting: those a host left so as to propose again end now, and of what still waits for
--   one guest from one host, the 20 newest stay and the others end as declined.
-- - A proposal starts within eight days, an agreed start moves only to the present hour, and each
--   side reads its agreed rows through vimbo_agreed_shared_downloads, at most 20 with any one friend.
-- - The user's comment on a title holds at most 20,000 characters and a collection's name 200: longer
--   ones are cut.

BEGIN;

-- Nothing past a bound slips in between the updates below and the checks that follow them.
LOCK TABLE vimbo_profiles, vimbo_activity, vimbo_watch_sessions, vimbo_watch_participants, vimbo_user_data,
    vimbo_collections, vimbo_shared_downloads IN ACCESS EXCLUSIVE MODE;

UPDATE vimbo_profiles SET last_seen_at = NULL
WHERE NOT last_seen_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00';
DELETE FROM vimbo_activity WHERE NOT updated_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00';
DELETE FROM vimbo_watch_participants WHERE NOT last_seen BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00';
DELETE FROM vimbo_watch_sessions WHERE NOT updated_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00';
UPDATE vimbo_user_data SET comment = left(comment, 20000) WHERE char_length(comment) > 20000;
UPDATE vimbo_collections SET name = left(name, 200) WHERE char_length(name) > 200;
-- As the project's maintenance (no request claims), which the shared downloads' guard lets through.
UPDATE vimbo_shared_downloads SET host_seen_at = NULL
WHERE NOT host_seen_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00';
UPDATE vimbo_shared_downloads SET guest_seen_at = NULL
WHERE NOT guest_seen_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00';
UPDATE vimbo_shared_downloads SET created_at = '1970-01-01 00:00:00+00'
WHERE NOT created_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00';
UPDATE vimbo_shared_downloads SET starts_at = created_at
WHERE NOT starts_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00';
UPDATE vimbo_shared_downloads SET state = 'cancelled'
WHERE state = 'pending' AND (host_left IS TRUE OR guest_left IS TRUE);
UPDATE vimbo_shared_downloads SET state = 'declined'
WHERE id IN (SELECT id FROM (SELECT id, row_number() OVER (PARTITION BY host_id, guest_id
        ORDER BY created_at DESC, id DESC) AS place FROM vimbo_shared_downloads WHERE state = 'pending') waiting
    WHERE place > 20);

-- The checks, under the names PostgreSQL gives the column checks of schema.sql. Every moment has
-- the same one: one ALTER a table, which reads the table's rows once for all its checks.
DO $$
DECLARE
    moments record;
BEGIN
    FOR moments IN
        SELECT target, string_agg(format(
                'DROP CONSTRAINT IF EXISTS %1$I, ADD CONSTRAINT %1$I CHECK (%2$I BETWEEN %3$L AND %4$L)',
                target || '_' || col || '_check', col, '1970-01-01 00:00:00+00', '2100-01-01 00:00:00+00'),
            ', ') AS checks
        FROM (VALUES ('vimbo_profiles', 'last_seen_at'), ('vimbo_activity', 'updated_at'),
            ('vimbo_watch_sessions', 'updated_at'), ('vimbo_watch_participants', 'last_seen'),
            ('vimbo_shared_downloads', 'starts_at'), ('vimbo_shared_downloads', 'host_seen_at'),
            ('vimbo_shared_downloads', 'guest_seen_at'), ('vimbo_shared_downloads', 'created_at')) m(target, col)
        GROUP BY target
    LOOP
        EXECUTE format('ALTER TABLE %I %s', moments.target, moments.checks);
    END LOOP;
END
$$;
ALTER TABLE vimbo_user_data
    DROP CONSTRAINT IF EXISTS vimbo_user_data_comment_check,
    ADD CONSTRAINT vimbo_user_data_comment_check CHECK (char_length(comment) <= 20000);
ALTER TABLE vimbo_collections
    DROP CONSTRAINT IF EXISTS vimbo_collections_name_check,
    ADD CONSTRAINT vimbo_collections_name_check CHECK (char_length(name) <= 200);

CREATE OR REPLACE FUNCTION vimbo_shared_download_guard() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp
AS $$
DECLARE
    me uuid := auth.uid();
    host boolean;
BEGIN
    IF me IS NULL THEN
        RETURN NEW; -- the project's own maintenance, not a program
    END IF;
    host := me = OLD.host_id;
    IF (NEW.id, NEW.host_id, NEW.guest_id, NEW.media_key, NEW.title, NEW.poster_url, NEW.magnet, NEW.source,
        NEW.created_at) IS DISTINCT FROM (OLD.id, OLD.host_id, OLD.guest_id, OLD.media_key, OLD.title,
        OLD.poster_url, OLD.magnet, OLD.source, OLD.created_at) THEN
        RAISE EXCEPTION 'partage : la proposition ne se modifie pas' USING ERRCODE = '42501';
    END IF;
    IF OLD.state IN ('declined', 'cancelled') THEN
        RAISE EXCEPTION 'partage : terminé' USING ERRCODE = '42501';
    END IF;
    IF (host AND (NEW.guest_progress, NEW.guest_seen_at, NEW.guest_left)
            IS DISTINCT FROM (OLD.guest_progress, OLD.guest_seen_at, OLD.guest_left))
        OR (NOT host AND (NEW.host_progress, NEW.host_seen_at, NEW.host_left)
            IS DISTINCT FROM (OLD.host_progress, OLD.host_seen_at, OLD.host_left)) THEN
        RAISE EXCEPTION 'partage : chaque côté n''écrit que le sien' USING ERRCODE = '42501';
    END IF;
    IF (OLD.host_left AND NEW.host_left IS DISTINCT FROM true)
        OR (OLD.guest_left AND NEW.guest_left IS DISTINCT FROM true) THEN
        RAISE EXCEPTION 'partage : un départ est définitif' USING ERRCODE = '42501';
    END IF;
    IF NEW.starts_at IS DISTINCT FROM OLD.starts_at AND NEW.state <> 'accepted' THEN
        RAISE EXCEPTION 'partage : l''heure ne change qu''avec un accord' USING ERRCODE = '42501';
    END IF;
    -- An agreement starts now (within an hour either way, for the clocks' drift): a start sent years
    -- ahead would stand above every other agreement in the other side's reads.
    IF NEW.starts_at IS DISTINCT FROM OLD.starts_at
        AND NEW.starts_at NOT BETWEEN now() - interval '1 hour' AND now() + interval '1 hour' THEN
        RAISE EXCEPTION 'partage : une heure convenue est l''heure présente' USING ERRCODE = '42501';
    END IF;
    -- A side that has left neither moves the start nor brings the row back to life.
    IF (CASE WHEN host THEN OLD.host_left ELSE OLD.guest_left END)
        AND (NEW.starts_at IS DISTINCT FROM OLD.starts_at
            OR (NEW.state <> OLD.state AND NEW.state IN ('accepted', 'running'))) THEN
        RAISE EXCEPTION 'partage : quitté pour de bon' USING ERRCODE = '42501';
    END IF;
    -- A proposal left no longer waits: the cap counts every proposal still waiting.
    IF OLD.state = 'pending' AND (NEW.host_left IS TRUE OR NEW.guest_left IS TRUE) THEN
        NEW.state := 'cancelled';
    END IF;
    IF NEW.state <> OLD.state AND NOT (
        (OLD.state = 'pending' AND NEW.state IN ('accepted', 'declined') AND NOT host)
        OR (OLD.state = 'pending' AND NEW.state = 'cancelled' AND (NEW.host_left IS TRUE OR NEW.guest_left IS TRUE))
        OR (OLD.state = 'pending' AND NEW.state = 'declined' AND host AND NOT vimbo_are_friends(OLD.guest_id))
        OR (OLD.state = 'accepted' AND NEW.state = 'running')
        OR (NEW.state = 'cancelled' AND NEW.host_left IS TRUE AND NEW.guest_left IS TRUE)) THEN
        RAISE EXCEPTION 'partage : passage de « % » à « % » refusé', OLD.state, NEW.state USING ERRCODE = '42501';
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS pending_cap ON vimbo_shared_downloads;
DROP FUNCTION IF EXISTS vimbo_pending_proposal_cap();
CREATE OR REPLACE FUNCTION vimbo_proposal_rules() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp
AS $$
BEGIN
    IF auth.uid() IS NULL OR NEW.state <> 'pending' THEN
        RETURN NEW; -- the project's own maintenance, not a program
    END IF;
    IF NEW.starts_at > now() + interval '8 days' THEN
        RAISE EXCEPTION 'partage : un rendez-vous se fixe dans les huit jours' USING ERRCODE = '42501';
    END IF;
    PERFORM pg_advisory_xact_lock(hashtextextended(NEW.host_id::text || NEW.guest_id::text, 0));
    IF (SELECT count(*) FROM (SELECT 1 FROM vimbo_shared_downloads
            WHERE host_id = NEW.host_id AND guest_id = NEW.guest_id AND state = 'pending' LIMIT 20) waiting) >= 20 THEN
        RAISE EXCEPTION 'partage : 20 propositions attendent déjà la réponse de cet ami'
            USING ERRCODE = 'P0001', HINT = 'vimbo_pending_limit';
    END IF;
    RETURN NEW;
END
$$;
-- A trigger function runs for nobody: the hosted defaults granted it to every role.
REVOKE ALL ON FUNCTION vimbo_proposal_rules() FROM PUBLIC, anon, authenticated, service_role;
DROP TRIGGER IF EXISTS proposal_rules ON vimbo_shared_downloads;
CREATE TRIGGER proposal_rules BEFORE INSERT ON vimbo_shared_downloads
    FOR EACH ROW EXECUTE FUNCTION vimbo_proposal_rules();

CREATE OR REPLACE FUNCTION vimbo_agreed_shared_downloads() RETURNS SETOF vimbo_shared_downloads
LANGUAGE sql STABLE SET search_path = public, pg_temp
AS $$
    SELECT (ranked.agreed).* FROM (
        SELECT d AS agreed, row_number() OVER (
                PARTITION BY CASE WHEN d.host_id = (SELECT auth.uid()) THEN d.guest_id ELSE d.host_id END
                ORDER BY d.starts_at DESC, d.id DESC) AS place
        FROM vimbo_shared_downloads d
        WHERE d.state IN ('accepted', 'running')
            AND ((d.host_id = (SELECT auth.uid()) AND d.host_left IS NOT TRUE)
                OR (d.guest_id = (SELECT auth.uid()) AND d.guest_left IS NOT TRUE))
    ) ranked
    WHERE ranked.place <= 20
    ORDER BY (ranked.agreed).starts_at DESC, (ranked.agreed).id DESC
    LIMIT 100
$$;
REVOKE ALL ON FUNCTION vimbo_agreed_shared_downloads() FROM PUBLIC, anon, authenticated, service_role;
GRANT EXECUTE ON FUNCTION vimbo_agreed_shared_downloads() TO authenticated;

COMMIT;
