-- For a project made before schema.sql bounded what one account writes for others: the length of
-- every text another account reads, at most 20 proposals waiting for one guest's answer from one
-- host, and a former friend's waiting proposals no longer read. Run it once, as schema.sql is run
-- (psql "$DATABASE_URL" -v ON_ERROR_STOP=1 -f migrations/bounds-and-proposal-cap.sql); it may run
-- again. Rows past the bounds were written by no real program: they are deleted first, since an
-- update of such a row (a guest declining it) would be refused once the bound is there. Waiting
-- proposals past the cap stay: the guest declines them all at once.

BEGIN;

-- Nothing past a bound slips in between the deletions below and the checks that follow them.
LOCK TABLE vimbo_user_data, vimbo_crashes, vimbo_activity, vimbo_watch_sessions, vimbo_watch_participants,
    vimbo_shared_downloads IN ACCESS EXCLUSIVE MODE;

DELETE FROM vimbo_user_data WHERE char_length(media_key) > 200;
DELETE FROM vimbo_crashes
WHERE char_length(signature) > 64 OR char_length(version) > 64 OR char_length(arch) > 64
    OR char_length(os_version) > 256 OR char_length(exception) > 64;
DELETE FROM vimbo_activity
WHERE char_length(display_name) > 100 OR char_length(media_key) > 200 OR char_length(title) > 500
    OR char_length(poster_url) > 2048 OR char_length(detail) > 500;
DELETE FROM vimbo_watch_sessions
WHERE char_length(host_name) > 100 OR char_length(media_key) > 200 OR char_length(title) > 500
    OR char_length(poster_url) > 2048;
DELETE FROM vimbo_watch_participants WHERE char_length(display_name) > 100;
DELETE FROM vimbo_shared_downloads
WHERE char_length(media_key) > 200 OR char_length(title) > 500 OR char_length(poster_url) > 2048
    OR char_length(magnet) > 8192 OR char_length(source) > 200;

-- The names PostgreSQL gives the column checks of schema.sql.
ALTER TABLE vimbo_user_data
    DROP CONSTRAINT IF EXISTS vimbo_user_data_media_key_check,
    ADD CONSTRAINT vimbo_user_data_media_key_check CHECK (char_length(media_key) <= 200);
ALTER TABLE vimbo_crashes
    DROP CONSTRAINT IF EXISTS vimbo_crashes_signature_check,
    ADD CONSTRAINT vimbo_crashes_signature_check CHECK (char_length(signature) <= 64),
    DROP CONSTRAINT IF EXISTS vimbo_crashes_version_check,
    ADD CONSTRAINT vimbo_crashes_version_check CHECK (char_length(version) <= 64),
    DROP CONSTRAINT IF EXISTS vimbo_crashes_arch_check,
    ADD CONSTRAINT vimbo_crashes_arch_check CHECK (char_length(arch) <= 64),
    DROP CONSTRAINT IF EXISTS vimbo_crashes_os_version_check,
    ADD CONSTRAINT vimbo_crashes_os_version_check CHECK (char_length(os_version) <= 256),
    DROP CONSTRAINT IF EXISTS vimbo_crashes_exception_check,
    ADD CONSTRAINT vimbo_crashes_exception_check CHECK (char_length(exception) <= 64);
ALTER TABLE vimbo_activity
    DROP CONSTRAINT IF EXISTS vimbo_activity_display_name_check,
    ADD CONSTRAINT vimbo_activity_display_name_check CHECK (char_length(display_name) <= 100),
    DROP CONSTRAINT IF EXISTS vimbo_activity_media_key_check,
    ADD CONSTRAINT vimbo_activity_media_key_check CHECK (char_length(media_key) <= 200),
    DROP CONSTRAINT IF EXISTS vimbo_activity_title_check,
    ADD CONSTRAINT vimbo_activity_title_check CHECK (char_length(title) <= 500),
    DROP CONSTRAINT IF EXISTS vimbo_activity_poster_url_check,
    ADD CONSTRAINT vimbo_activity_poster_url_check CHECK (char_length(poster_url) <= 2048),
    DROP CONSTRAINT IF EXISTS vimbo_activity_detail_check,
    ADD CONSTRAINT vimbo_activity_detail_check CHECK (char_length(detail) <= 500);
ALTER TABLE vimbo_watch_sessions
    DROP CONSTRAINT IF EXISTS vimbo_watch_sessions_host_name_check,
    ADD CONSTRAINT vimbo_watch_sessions_host_name_check CHECK (char_length(host_name) <= 100),
    DROP CONSTRAINT IF EXISTS vimbo_watch_sessions_media_key_check,
    ADD CONSTRAINT vimbo_watch_sessions_media_key_check CHECK (char_length(media_key) <= 200),
    DROP CONSTRAINT IF EXISTS vimbo_watch_sessions_title_check,
    ADD CONSTRAINT vimbo_watch_sessions_title_check CHECK (char_length(title) <= 500),
    DROP CONSTRAINT IF EXISTS vimbo_watch_sessions_poster_url_check,
    ADD CONSTRAINT vimbo_watch_sessions_poster_url_check CHECK (char_length(poster_url) <= 2048);
ALTER TABLE vimbo_watch_participants
    DROP CONSTRAINT IF EXISTS vimbo_watch_participants_display_name_check,
    ADD CONSTRAINT vimbo_watch_participants_display_name_check CHECK (char_length(display_name) <= 100);
ALTER TABLE vimbo_shared_downloads
    DROP CONSTRAINT IF EXISTS vimbo_shared_downloads_media_key_check,
    ADD CONSTRAINT vimbo_shared_downloads_media_key_check CHECK (char_length(media_key) <= 200),
    DROP CONSTRAINT IF EXISTS vimbo_shared_downloads_title_check,
    ADD CONSTRAINT vimbo_shared_downloads_title_check CHECK (char_length(title) <= 500),
    DROP CONSTRAINT IF EXISTS vimbo_shared_downloads_poster_url_check,
    ADD CONSTRAINT vimbo_shared_downloads_poster_url_check CHECK (char_length(poster_url) <= 2048),
    DROP CONSTRAINT IF EXISTS vimbo_shared_downloads_magnet_check,
    ADD CONSTRAINT vimbo_shared_downloads_magnet_check CHECK (char_length(magnet) <= 8192),
    DROP CONSTRAINT IF EXISTS vimbo_shared_downloads_source_check,
    ADD CONSTRAINT vimbo_shared_downloads_source_check CHECK (char_length(source) <= 200);

DROP INDEX IF EXISTS vimbo_shared_downloads_guest;
CREATE INDEX vimbo_shared_downloads_guest ON vimbo_shared_downloads (guest_id, state, created_at);

DROP POLICY IF EXISTS sides_read ON vimbo_shared_downloads;
CREATE POLICY sides_read ON vimbo_shared_downloads FOR SELECT TO authenticated
    USING (host_id = (SELECT auth.uid())
        OR (guest_id = (SELECT auth.uid()) AND (state <> 'pending' OR vimbo_are_friends(host_id))));

CREATE OR REPLACE FUNCTION vimbo_pending_proposal_cap() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp
AS $$
BEGIN
    IF auth.uid() IS NULL OR NEW.state <> 'pending' THEN
        RETURN NEW; -- the project's own maintenance, not a program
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
REVOKE ALL ON FUNCTION vimbo_pending_proposal_cap() FROM PUBLIC, anon, authenticated, service_role;
DROP TRIGGER IF EXISTS pending_cap ON vimbo_shared_downloads;
CREATE TRIGGER pending_cap BEFORE INSERT ON vimbo_shared_downloads
    FOR EACH ROW EXECUTE FUNCTION vimbo_pending_proposal_cap();

COMMIT;
