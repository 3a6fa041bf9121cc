-- For a project made before the friends' reads held at any number of friends (run the migrations
-- before it first, in the order backend/README.md gives them). Run it once, as schema.sql is run
-- (psql "$DATABASE_URL" -v ON_ERROR_STOP=1 -f migrations/friends-at-scale.sql); it may run again.
-- - The programs read their friends' profiles through vimbo_friend_profiles, by pages of 100 between
--   two ids: a read naming every friend in its address grew past what a gateway takes, and one
--   answering every friend at once past what a program reads.
-- - An avatar is a thumbnail: 65,536 bytes at most, where programs wrote a few thousand. A
--   larger one, which no program of ours wrote nor shows, is cleared (the count goes to the notices)
--   and its owner sets one again from the program.
-- - A friendship that ends cancels the agreements between the two as it declines what waited; what
--   is still to come between accounts that are no longer friends both ways ends now in the same way.
-- - Each side reads at most 100 agreements under way with one other account, counting those it has
--   not left: the rows both sides have left end first (nobody reads them); then, of the rows a side
--   has not left with one other account, the 100 its reads come to first (those due, then the latest
--   to start) stay, and that side leaves the others, which end once both sides have left them.
-- - A row that ends keeps neither side's progress: the other side no longer reads it afterwards.
-- - Past 400 friends with favourites, those who marked one last are read first, by the server's
--   moment of the marking (a favourite marked before this migration counts from its own date, the
--   present at the latest); past 50 hosts with proposals, those read first change every hour.

BEGIN;

-- Nothing past a bound slips in between the updates below and the checks and rules that follow
-- them, and no friendship ends between the agreements ended here and the new trigger.
LOCK TABLE vimbo_profiles, vimbo_friends, vimbo_shared_downloads, vimbo_user_data IN ACCESS EXCLUSIVE MODE;

DO $$
DECLARE
    cleared integer;
BEGIN
    UPDATE vimbo_profiles SET avatar = NULL WHERE octet_length(avatar) > 65536;
    GET DIAGNOSTICS cleared = ROW_COUNT;
    IF cleared > 0 THEN
        RAISE NOTICE 'vimbo_profiles : % avatar(s) de plus de 65 536 octets effacé(s)', cleared;
    END IF;
END
$$;
ALTER TABLE vimbo_profiles
    DROP CONSTRAINT IF EXISTS vimbo_profiles_avatar_check,
    ADD CONSTRAINT vimbo_profiles_avatar_check CHECK (octet_length(avatar) <= 65536);

-- As the project's maintenance (no request claims), which the shared downloads' guard lets through.
UPDATE vimbo_shared_downloads s SET state = CASE WHEN state = 'pending' THEN 'declined' ELSE 'cancelled' END
WHERE state IN ('pending', 'accepted', 'running')
    AND NOT (EXISTS (SELECT 1 FROM vimbo_friends f WHERE f.user_id = s.host_id AND f.friend_id = s.guest_id)
        AND EXISTS (SELECT 1 FROM vimbo_friends f WHERE f.user_id = s.guest_id AND f.friend_id = s.host_id));
-- The agreements both sides have left count for nobody: they end first.
UPDATE vimbo_shared_downloads SET state = 'cancelled'
WHERE state IN ('accepted', 'running') AND host_left AND guest_left;
-- Each side counts, as the cap's trigger does, the pair's rows it has not left, both ways together;
-- past 100 it leaves those its reads come to last, and a row both sides have left ends. No side
-- leaves a row it counts within its 100.
WITH sides AS (
    SELECT id, host_id AS side, guest_id AS other, true AS hosting, starts_at FROM vimbo_shared_downloads
    WHERE state IN ('accepted', 'running') AND host_left IS NOT TRUE
    UNION ALL
    SELECT id, guest_id, host_id, false, starts_at FROM vimbo_shared_downloads
    WHERE state IN ('accepted', 'running') AND guest_left IS NOT TRUE
), past AS (
    SELECT id, bool_or(hosting) AS host_past, bool_or(NOT hosting) AS guest_past FROM (
        SELECT id, hosting, row_number() OVER (PARTITION BY side, other
                ORDER BY starts_at BETWEEN now() - interval '12 hours' AND now() DESC, starts_at DESC, id DESC) AS place
        FROM sides) ranked
    WHERE place > 100
    GROUP BY id
)
UPDATE vimbo_shared_downloads s
SET host_left = CASE WHEN past.host_past THEN true ELSE s.host_left END,
    guest_left = CASE WHEN past.guest_past THEN true ELSE s.guest_left END,
    state = CASE WHEN (past.host_past OR s.host_left IS TRUE) AND (past.guest_past OR s.guest_left IS TRUE)
        THEN 'cancelled' ELSE s.state END
FROM past WHERE past.id = s.id;
UPDATE vimbo_shared_downloads
SET host_progress = NULL, guest_progress = NULL, host_seen_at = NULL, guest_seen_at = NULL
WHERE state IN ('declined', 'cancelled')
    AND num_nonnulls(host_progress, guest_progress, host_seen_at, guest_seen_at) > 0;

-- A favourite marked before now counts from its own date, the present at the latest.
ALTER TABLE vimbo_user_data ADD COLUMN IF NOT EXISTS favorite_since timestamptz;
UPDATE vimbo_user_data SET favorite_since = greatest(least(updated_at, now()), '1970-01-01 00:00:00+00')
WHERE favorite AND favorite_since IS NULL;
DROP INDEX IF EXISTS vimbo_user_data_favorites;
CREATE INDEX vimbo_user_data_favorites ON vimbo_user_data (user_id, favorite_since DESC, media_key) WHERE favorite;
CREATE OR REPLACE FUNCTION vimbo_favorite_since() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp
AS $$
BEGIN
    NEW.favorite_since := CASE
        WHEN NOT NEW.favorite THEN NULL
        WHEN TG_OP = 'UPDATE' AND OLD.favorite THEN OLD.favorite_since
        ELSE clock_timestamp() END;
    RETURN NEW;
END
$$;
DROP TRIGGER IF EXISTS favorite_since ON vimbo_user_data;
CREATE TRIGGER favorite_since BEFORE INSERT OR UPDATE ON vimbo_user_data
    FOR EACH ROW EXECUTE FUNCTION vimbo_favorite_since();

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
        OR (OLD.state IN ('accepted', 'running') AND NEW.state = 'cancelled'
            AND NOT vimbo_are_friends(CASE WHEN host THEN OLD.guest_id ELSE OLD.host_id END))
        OR (OLD.state = 'accepted' AND NEW.state = 'running')
        OR (NEW.state = 'cancelled' AND NEW.host_left IS TRUE AND NEW.guest_left IS TRUE)) THEN
        RAISE EXCEPTION 'partage : passage de « % » à « % » refusé', OLD.state, NEW.state USING ERRCODE = '42501';
    END IF;
    RETURN NEW;
END
$$;

CREATE OR REPLACE FUNCTION vimbo_ended_progress() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp
AS $$
BEGIN
    NEW.host_progress := NULL;
    NEW.guest_progress := NULL;
    NEW.host_seen_at := NULL;
    NEW.guest_seen_at := NULL;
    RETURN NEW;
END
$$;

CREATE OR REPLACE FUNCTION vimbo_live_agreement_cap() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp
AS $$
BEGIN
    IF auth.uid() IS NULL THEN
        RETURN NEW; -- the project's own maintenance, not a program
    END IF;
    IF NOT (CASE WHEN TG_OP = 'INSERT' THEN NEW.state = 'pending'
            ELSE OLD.state = 'pending' AND NEW.state = 'accepted' END) THEN
        RETURN NEW;
    END IF;
    PERFORM pg_advisory_xact_lock(hashtextextended(
        least(NEW.host_id, NEW.guest_id)::text || greatest(NEW.host_id, NEW.guest_id)::text, 1));
    IF (SELECT greatest(
                count(*) FILTER (WHERE (CASE WHEN host_id = NEW.host_id THEN host_left ELSE guest_left END) IS NOT TRUE),
                count(*) FILTER (WHERE (CASE WHEN host_id = NEW.guest_id THEN host_left ELSE guest_left END) IS NOT TRUE))
            FROM vimbo_shared_downloads
            WHERE ((host_id = NEW.host_id AND guest_id = NEW.guest_id) OR (host_id = NEW.guest_id AND guest_id = NEW.host_id))
                AND state IN ('accepted', 'running')) >= 100 THEN
        RAISE EXCEPTION 'partage : 100 téléchargements à deux sont déjà en cours entre ces deux comptes'
            USING ERRCODE = 'P0001', HINT = 'vimbo_agreed_limit';
    END IF;
    RETURN NEW;
END
$$;
-- A trigger function runs for nobody: the hosted defaults granted it to every role.
REVOKE ALL ON FUNCTION vimbo_live_agreement_cap(), vimbo_favorite_since(), vimbo_ended_progress()
    FROM PUBLIC, anon, authenticated, service_role;
DROP TRIGGER IF EXISTS live_agreements ON vimbo_shared_downloads;
CREATE TRIGGER live_agreements BEFORE INSERT OR UPDATE OF state ON vimbo_shared_downloads
    FOR EACH ROW EXECUTE FUNCTION vimbo_live_agreement_cap();
DROP TRIGGER IF EXISTS progress_forgotten ON vimbo_shared_downloads;
CREATE TRIGGER progress_forgotten BEFORE UPDATE ON vimbo_shared_downloads
    FOR EACH ROW WHEN (NEW.state IN ('declined', 'cancelled')) EXECUTE FUNCTION vimbo_ended_progress();

CREATE OR REPLACE FUNCTION vimbo_friendship_ended() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp
AS $$
BEGIN
    UPDATE vimbo_shared_downloads SET state = CASE WHEN state = 'pending' THEN 'declined' ELSE 'cancelled' END
    WHERE state IN ('pending', 'accepted', 'running')
        AND ((host_id = OLD.user_id AND guest_id = OLD.friend_id) OR (host_id = OLD.friend_id AND guest_id = OLD.user_id));
    RETURN NULL;
END
$$;

CREATE OR REPLACE FUNCTION vimbo_turn(account uuid, moment timestamptz) RETURNS bigint
LANGUAGE sql STABLE SET search_path = public, pg_temp
AS $$
    SELECT hashtextextended(account::text, floor(extract(epoch FROM moment) / 3600)::bigint)
$$;

CREATE OR REPLACE FUNCTION vimbo_waiting_shared_downloads() RETURNS SETOF vimbo_shared_downloads
LANGUAGE sql STABLE SET search_path = public, pg_temp
AS $$
    SELECT (chosen.waiting).* FROM (
        SELECT ranked.waiting FROM (
            SELECT d AS waiting,
                row_number() OVER (PARTITION BY d.host_id ORDER BY d.created_at DESC, d.id DESC) AS place
            FROM vimbo_shared_downloads d
            WHERE d.guest_id = (SELECT auth.uid()) AND d.state = 'pending'
                AND d.host_left IS NOT TRUE AND d.guest_left IS NOT TRUE
        ) ranked
        WHERE ranked.place <= 20
        ORDER BY ranked.place, vimbo_turn((ranked.waiting).host_id, now()), (ranked.waiting).id DESC
        LIMIT 50
    ) chosen
    ORDER BY (chosen.waiting).created_at DESC, (chosen.waiting).id DESC
$$;

-- Every friend's profile at once, as an earlier form of this migration made it, passes 64 MiB.
DROP FUNCTION IF EXISTS vimbo_friend_profiles();
CREATE OR REPLACE FUNCTION vimbo_friend_profiles(first_id uuid, last_id uuid) RETURNS SETOF vimbo_profiles
LANGUAGE sql STABLE SET search_path = public, pg_temp
AS $$
    SELECT p.* FROM vimbo_friends f JOIN vimbo_profiles p ON p.user_id = f.friend_id
    WHERE f.user_id = (SELECT auth.uid()) AND f.friend_id BETWEEN first_id AND last_id
    ORDER BY f.friend_id
    LIMIT 100
$$;
-- A new function is everyone's under the hosted defaults: a signed-in account's alone.
REVOKE ALL ON FUNCTION vimbo_turn(uuid, timestamptz), vimbo_friend_profiles(uuid, uuid)
    FROM PUBLIC, anon, authenticated, service_role;
GRANT EXECUTE ON FUNCTION vimbo_turn(uuid, timestamptz), vimbo_friend_profiles(uuid, uuid) TO authenticated;

CREATE OR REPLACE FUNCTION vimbo_friend_favorites() RETURNS TABLE (handle text, display_name text, media_key text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp
AS $$
    SELECT chosen.handle, chosen.display_name, chosen.media_key FROM (
        SELECT p.handle, p.display_name, latest.media_key, latest.favorite_since
        FROM vimbo_friends f
        JOIN vimbo_profiles p ON p.user_id = f.friend_id
        CROSS JOIN LATERAL (
            SELECT d.media_key, d.favorite_since,
                row_number() OVER (ORDER BY d.favorite_since DESC, d.media_key) AS place
            FROM vimbo_user_data d
            WHERE d.user_id = f.friend_id AND d.favorite
            ORDER BY d.favorite_since DESC, d.media_key
            LIMIT 40
        ) latest
        WHERE f.user_id = auth.uid() AND vimbo_are_friends(f.friend_id)
        ORDER BY latest.place, latest.favorite_since DESC, p.handle
        LIMIT 400
    ) chosen
    ORDER BY chosen.handle, chosen.favorite_since DESC, chosen.media_key
$$;

COMMIT;
