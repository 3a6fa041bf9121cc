-- For a project made before every list read across accounts gave each account its share (run the
-- migrations before it first, in the order backend/README.md gives them). Run it once, as schema.sql
-- is run (psql "$DATABASE_URL" -v ON_ERROR_STOP=1 -f migrations/shares-per-account.sql); it may run
-- again.
-- - A reader of friends' favourites gets the 40 each friend marked last, 400 in all, through an index
--   of each account's latest favourites; agreed rows come due ones first, a share per friend; the
--   invitations come through vimbo_waiting_shared_downloads, a share per host.
-- - A proposal's time is the server's: one a host dated ahead of the present becomes the present.
-- - A session's position and duration lie between 0 and 10 million seconds: one out of them ('NaN',
--   an infinity) becomes 0, and its host writes it again within seconds while the session lives.

BEGIN;

-- Nothing out of the new bounds slips in between the updates below and the checks and rules that
-- follow them.
LOCK TABLE vimbo_watch_sessions, vimbo_shared_downloads IN ACCESS EXCLUSIVE MODE;

UPDATE vimbo_watch_sessions SET position = 0 WHERE NOT position BETWEEN 0 AND 10000000;
UPDATE vimbo_watch_sessions SET duration = 0 WHERE NOT duration BETWEEN 0 AND 10000000;
ALTER TABLE vimbo_watch_sessions
    DROP CONSTRAINT IF EXISTS vimbo_watch_sessions_position_check,
    ADD CONSTRAINT vimbo_watch_sessions_position_check CHECK (position BETWEEN 0 AND 10000000),
    DROP CONSTRAINT IF EXISTS vimbo_watch_sessions_duration_check,
    ADD CONSTRAINT vimbo_watch_sessions_duration_check CHECK (duration BETWEEN 0 AND 10000000);
-- As the project's maintenance (no request claims), which the shared downloads' guard lets through.
UPDATE vimbo_shared_downloads SET created_at = now() WHERE created_at > now();

CREATE OR REPLACE FUNCTION vimbo_proposal_rules() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp
AS $$
BEGIN
    IF auth.uid() IS NULL THEN
        RETURN NEW; -- the project's own maintenance, not a program
    END IF;
    NEW.created_at := now();
    IF NEW.state <> 'pending' THEN
        RETURN NEW; -- refused by the table's policy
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

CREATE OR REPLACE FUNCTION vimbo_agreed_shared_downloads() RETURNS SETOF vimbo_shared_downloads
LANGUAGE sql STABLE SET search_path = public, pg_temp
AS $$
    SELECT (chosen.agreed).* FROM (
        SELECT ranked.agreed FROM (
            SELECT d AS agreed, d.starts_at BETWEEN now() - interval '12 hours' AND now() AS due,
                row_number() OVER (
                    PARTITION BY CASE WHEN d.host_id = (SELECT auth.uid()) THEN d.guest_id ELSE d.host_id END
                    ORDER BY d.starts_at BETWEEN now() - interval '12 hours' AND now() DESC, d.starts_at DESC,
                        d.id DESC) AS place
            FROM vimbo_shared_downloads d
            WHERE d.state IN ('accepted', 'running')
                AND ((d.host_id = (SELECT auth.uid()) AND d.host_left IS NOT TRUE)
                    OR (d.guest_id = (SELECT auth.uid()) AND d.guest_left IS NOT TRUE))
        ) ranked
        WHERE ranked.place <= 20
        ORDER BY ranked.due DESC, ranked.place, (ranked.agreed).starts_at DESC, (ranked.agreed).id DESC
        LIMIT 100
    ) chosen
    ORDER BY (chosen.agreed).starts_at DESC, (chosen.agreed).id DESC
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
        ORDER BY ranked.place, (ranked.waiting).created_at DESC, (ranked.waiting).id DESC
        LIMIT 50
    ) chosen
    ORDER BY (chosen.waiting).created_at DESC, (chosen.waiting).id DESC
$$;
-- A new function is everyone's under the hosted defaults: a signed-in account's alone.
REVOKE ALL ON FUNCTION vimbo_waiting_shared_downloads() FROM PUBLIC, anon, authenticated, service_role;
GRANT EXECUTE ON FUNCTION vimbo_waiting_shared_downloads() TO authenticated;

CREATE INDEX IF NOT EXISTS vimbo_user_data_favorites ON vimbo_user_data (user_id, updated_at DESC, media_key)
    WHERE favorite;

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
        ORDER BY latest.place, p.handle
        LIMIT 400
    ) chosen
    ORDER BY chosen.handle, chosen.updated_at DESC, chosen.media_key
$$;

COMMIT;
