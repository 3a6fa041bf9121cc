-- For a project made before the parts of a film stored as several files each kept their progress:
-- the table of the parts from the second on, with the rules of the other sync tables. Run it once,
-- as schema.sql is run (psql "$DATABASE_URL" -v ON_ERROR_STOP=1 -f
-- migrations/film-parts-progress.sql); it may run again. Until it has run, programs of this version
-- keep the progress of those parts on their own computer, and say so once in their log.

BEGIN;

CREATE TABLE IF NOT EXISTS vimbo_progress_parts (
    user_id uuid NOT NULL DEFAULT auth.uid(),
    media_key text NOT NULL CHECK (char_length(media_key) <= 200),
    season bigint NOT NULL,
    episode bigint NOT NULL,
    part bigint NOT NULL CHECK (part BETWEEN 1 AND 1000),
    position double precision NOT NULL,
    duration double precision NOT NULL,
    watched boolean NOT NULL,
    play_count bigint NOT NULL,
    last_played_at timestamptz,
    updated_at timestamptz NOT NULL,
    PRIMARY KEY (user_id, media_key, season, episode, part)
);

DROP TRIGGER IF EXISTS keep_newer ON vimbo_progress_parts;
CREATE TRIGGER keep_newer BEFORE UPDATE ON vimbo_progress_parts FOR EACH ROW EXECUTE FUNCTION vimbo_keep_newer();

ALTER TABLE vimbo_progress_parts ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS owner_writes ON vimbo_progress_parts;
CREATE POLICY owner_writes ON vimbo_progress_parts FOR ALL TO authenticated
    USING (user_id = (SELECT auth.uid())) WITH CHECK (user_id = (SELECT auth.uid()));

REVOKE ALL ON vimbo_progress_parts FROM PUBLIC, anon, authenticated, service_role;
GRANT SELECT, INSERT, UPDATE, DELETE ON vimbo_progress_parts TO authenticated;

COMMIT;
