-- For a project made before the friends' reads held at any number of friends (run the migrations
-- before it first, in the order backend/README.md gives them). Run it once, as schema.sql is run
-- (psql "$DATABASE_URL" -v ON_ERROR_STOP=1 -f migrations/friends-at-scale.sql); it may run again.
-- - The programs read their friends' profiles through vimbo_friend_profiles: a read naming every
--   friend in its address grew past what a gateway takes.
-- - An avatar is a thumbnail: 65,536 characters at most, where programs wrote a few thousand. A
--   larger one, which no program of ours wrote nor shows, is cleared (the count goes to the notices)
--   and its owner sets one again from the program.
-- - A friendship that ends cancels the agreements between the two as it declines what waited; what
--   is still to come between accounts that are no longer friends both ways ends now in the same way.
-- - Each side reads at most 100 agreements under way with one other account: of a pair's, the 100
--   its reads come to first (those due, then the latest to start) stay and the others end.
-- - Past 400 friends with favourites, those who marked one last are read first; past 50 hosts with
--   proposals, those read first change every hour.

BEGIN;

-- Nothing past a bound slips in between the updates below and the checks and rules that follow
-- them, and no friendship ends between the agreements ended here and the new trigger.
LOCK TABLE vimbo_profiles, vimbo_friends, vimbo_shared_downloads IN ACCESS EXCLUSIVE MODE;

DO $$
DECLARE
    cleared integer;
BEGIN
    UPDATE vimbo_profiles SET avatar = NULL WHERE octet_length(avatar) > 65536;
    GET DIAGNOSTICS cleared = ROW_COUNT;
    IF cleared > 0 THEN
        RAISE NOTICE 'vimbo_profiles : % avatar(s) de plus de 65 536 caractères effacé(s)', cleared;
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
UPDATE vimbo_shared_downloads SET state = 'cancelled'
WHERE id IN (SELECT id FROM (SELECT id, row_number() OVER (
            PARTITION BY least(host_id, guest_id), greatest(host_id, guest_id)
            ORDER BY starts_at BETWEEN now() - interval '12 hours' AND now() DESC, starts_at DESC, id DESC) AS place
        FROM vimbo_shared_downloads WHERE state IN ('accepted', 'running')) agreed
    WHERE place > 100);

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
REVOKE ALL ON FUNCTION vimbo_live_agreement_cap() FROM PUBLIC, anon, authenticated, service_role;
DROP TRIGGER IF EXISTS live_agreements ON vimbo_shared_downloads;
CREATE TRIGGER live_agreements BEFORE INSERT OR UPDATE OF state ON vimbo_shared_downloads
    FOR EACH ROW EXECUTE FUNCTION vimbo_live_agreement_cap();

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

CREATE OR REPLACE FUNCTION vimbo_friend_profiles() RETURNS SETOF vimbo_profiles
LANGUAGE sql STABLE SET search_path = public, pg_temp
AS $$
    SELECT p.* FROM vimbo_friends f JOIN vimbo_profiles p ON p.user_id = f.friend_id
    WHERE f.user_id = (SELECT auth.uid())
    ORDER BY f.pinned DESC, p.handle
$$;
-- A new function is everyone's under the hosted defaults: a signed-in account's alone.
REVOKE ALL ON FUNCTION vimbo_turn(uuid, timestamptz), vimbo_friend_profiles()
    FROM PUBLIC, anon, authenticated, service_role;
GRANT EXECUTE ON FUNCTION vimbo_turn(uuid, timestamptz), vimbo_friend_profiles() TO authenticated;

CREATE OR REPLACE FUNCTION vimbo_friend_favorites() RETURNS TABLE (handle text, display_name text, media_key text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp
AS $$
    SELECT chosen.handle, chosen.display_name, chosen.media_key FROM (
        SELECT p.handle, p.display_name, latest.media_key, latest.updated_at
        FROM vimbo_friends f
        JOIN vimbo_profiles p ON p.user_id = f.friend_id
        CROSS JOIN LATERAL (
            SELECT d.media_key, d.updated_at,
                row_number() OVER (ORDER BY d.updated_at DESC, d.media_key) AS place
            FROM vimbo_user_data d
            WHERE d.user_id = f.friend_id AND d.favorite
            ORDER BY d.updated_at DESC, d.media_key
            LIMIT 40
        ) latest
        WHERE f.user_id = auth.uid() AND vimbo_are_friends(f.friend_id)
        ORDER BY latest.place, latest.updated_at DESC, p.handle
        LIMIT 400
    ) chosen
    ORDER BY chosen.handle, chosen.updated_at DESC, chosen.media_key
$$;

COMMIT;
