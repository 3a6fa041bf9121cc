-- For a project made before a title's progress reset travelled between computers: the table of
-- resets and its rules, beside the progress tables. Run it once, after film-parts-progress.sql, as
-- schema.sql is run (psql "$DATABASE_URL" -v ON_ERROR_STOP=1 -f migrations/progress-resets.sql); it
-- may run again. Until it has run, programs of this version remove a reset title's progress from
-- the account as the programs before them did, and say so once in their log.

BEGIN;

CREATE TABLE IF NOT EXISTS vimbo_progress_resets (
    user_id uuid NOT NULL DEFAULT auth.uid(),
    media_key text NOT NULL CHECK (char_length(media_key) <= 200),
    reset_at timestamptz NOT NULL CHECK (reset_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00'),
    PRIMARY KEY (user_id, media_key)
);

CREATE OR REPLACE FUNCTION vimbo_keep_later_reset() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.reset_at < OLD.reset_at THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;
DROP TRIGGER IF EXISTS keep_later ON vimbo_progress_resets;
CREATE TRIGGER keep_later BEFORE UPDATE ON vimbo_progress_resets
    FOR EACH ROW EXECUTE FUNCTION vimbo_keep_later_reset();

CREATE OR REPLACE FUNCTION vimbo_apply_progress_reset() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp
AS $$
BEGIN
    DELETE FROM vimbo_progress
        WHERE user_id = NEW.user_id AND media_key = NEW.media_key AND updated_at <= NEW.reset_at;
    DELETE FROM vimbo_progress_parts
        WHERE user_id = NEW.user_id AND media_key = NEW.media_key AND updated_at <= NEW.reset_at;
    RETURN NULL;
END
$$;
DROP TRIGGER IF EXISTS apply_reset ON vimbo_progress_resets;
CREATE TRIGGER apply_reset AFTER INSERT OR UPDATE ON vimbo_progress_resets
    FOR EACH ROW EXECUTE FUNCTION vimbo_apply_progress_reset();

CREATE OR REPLACE FUNCTION vimbo_skip_reset_progress() RETURNS trigger
LANGUAGE plpgsql SET search_path = public, pg_temp
AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM vimbo_progress_resets r
            WHERE r.user_id = NEW.user_id AND r.media_key = NEW.media_key AND r.reset_at >= NEW.updated_at) THEN
        RETURN NULL;
    END IF;
    RETURN NEW;
END
$$;
DROP TRIGGER IF EXISTS skip_reset ON vimbo_progress;
CREATE TRIGGER skip_reset BEFORE INSERT OR UPDATE ON vimbo_progress
    FOR EACH ROW EXECUTE FUNCTION vimbo_skip_reset_progress();
DROP TRIGGER IF EXISTS skip_reset ON vimbo_progress_parts;
CREATE TRIGGER skip_reset BEFORE INSERT OR UPDATE ON vimbo_progress_parts
    FOR EACH ROW EXECUTE FUNCTION vimbo_skip_reset_progress();

ALTER TABLE vimbo_progress_resets ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS owner_writes ON vimbo_progress_resets;
CREATE POLICY owner_writes ON vimbo_progress_resets FOR ALL TO authenticated
    USING (user_id = (SELECT auth.uid())) WITH CHECK (user_id = (SELECT auth.uid()));

REVOKE ALL ON vimbo_progress_resets FROM PUBLIC, anon, authenticated, service_role;
GRANT SELECT, INSERT, UPDATE, DELETE ON vimbo_progress_resets TO authenticated;
REVOKE ALL ON FUNCTION vimbo_keep_later_reset(), vimbo_apply_progress_reset(), vimbo_skip_reset_progress()
    FROM PUBLIC, anon, authenticated, service_role;

COMMIT;
