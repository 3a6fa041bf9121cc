-- For a project made before schema.sql kept a departure final and ended waiting proposals with the
-- friendship (run migrations/bounds-and-proposal-cap.sql first on a project made before the bounds):
-- a side that has left can no longer move the start nor bring the row back to life, a proposal
-- either side has left no longer counts toward the cap of 20, the agreed rows each side has not
-- left have an index for its reads, and a friendship that ends declines the proposals still waiting
-- between the two. Run it once, as schema.sql is run (psql "$DATABASE_URL" -v ON_ERROR_STOP=1 -f
-- migrations/final-departures.sql); it may run again. The proposals already waiting between
-- accounts that are no longer friends both ways, which their guest can neither read nor answer, end
-- as declined.

BEGIN;

CREATE INDEX IF NOT EXISTS vimbo_shared_downloads_host_agreed ON vimbo_shared_downloads (host_id, starts_at DESC)
    WHERE state IN ('accepted', 'running') AND host_left IS NOT TRUE;
CREATE INDEX IF NOT EXISTS vimbo_shared_downloads_guest_agreed ON vimbo_shared_downloads (guest_id, starts_at DESC)
    WHERE state IN ('accepted', 'running') AND guest_left IS NOT TRUE;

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
    -- A side that has left neither moves the start nor brings the row back to life.
    IF (CASE WHEN host THEN OLD.host_left ELSE OLD.guest_left END)
        AND (NEW.starts_at IS DISTINCT FROM OLD.starts_at
            OR (NEW.state <> OLD.state AND NEW.state IN ('accepted', 'running'))) THEN
        RAISE EXCEPTION 'partage : quitté pour de bon' USING ERRCODE = '42501';
    END IF;
    IF NEW.state <> OLD.state AND NOT (
        (OLD.state = 'pending' AND NEW.state IN ('accepted', 'declined') AND NOT host)
        OR (OLD.state = 'pending' AND NEW.state = 'declined' AND host AND NOT vimbo_are_friends(OLD.guest_id))
        OR (OLD.state = 'accepted' AND NEW.state = 'running')
        OR (NEW.state = 'cancelled' AND NEW.host_left IS TRUE AND NEW.guest_left IS TRUE)) THEN
        RAISE EXCEPTION 'partage : passage de « % » à « % » refusé', OLD.state, NEW.state USING ERRCODE = '42501';
    END IF;
    RETURN NEW;
END
$$;

CREATE OR REPLACE FUNCTION vimbo_pending_proposal_cap() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp
AS $$
BEGIN
    IF auth.uid() IS NULL OR NEW.state <> 'pending' THEN
        RETURN NEW; -- the project's own maintenance, not a program
    END IF;
    PERFORM pg_advisory_xact_lock(hashtextextended(NEW.host_id::text || NEW.guest_id::text, 0));
    IF (SELECT count(*) FROM (SELECT 1 FROM vimbo_shared_downloads
            WHERE host_id = NEW.host_id AND guest_id = NEW.guest_id AND state = 'pending'
                AND host_left IS NOT TRUE AND guest_left IS NOT TRUE LIMIT 20) waiting) >= 20 THEN
        RAISE EXCEPTION 'partage : 20 propositions attendent déjà la réponse de cet ami'
            USING ERRCODE = 'P0001', HINT = 'vimbo_pending_limit';
    END IF;
    RETURN NEW;
END
$$;

CREATE OR REPLACE FUNCTION vimbo_friendship_ended() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp
AS $$
BEGIN
    UPDATE vimbo_shared_downloads SET state = 'declined'
    WHERE state = 'pending'
        AND ((host_id = OLD.user_id AND guest_id = OLD.friend_id) OR (host_id = OLD.friend_id AND guest_id = OLD.user_id));
    RETURN NULL;
END
$$;
-- A trigger function runs for nobody: the hosted defaults granted it to every role.
REVOKE ALL ON FUNCTION vimbo_friendship_ended() FROM PUBLIC, anon, authenticated, service_role;
DROP TRIGGER IF EXISTS friendship_ended ON vimbo_friends;
CREATE TRIGGER friendship_ended AFTER DELETE ON vimbo_friends
    FOR EACH ROW EXECUTE FUNCTION vimbo_friendship_ended();

UPDATE vimbo_shared_downloads s SET state = 'declined'
WHERE state = 'pending'
    AND NOT (EXISTS (SELECT 1 FROM vimbo_friends f WHERE f.user_id = s.host_id AND f.friend_id = s.guest_id)
        AND EXISTS (SELECT 1 FROM vimbo_friends f WHERE f.user_id = s.guest_id AND f.friend_id = s.host_id));

COMMIT;
