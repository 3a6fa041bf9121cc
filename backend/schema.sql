-- Vimbo's tables, their row-level security and remote procedures (PostgreSQL 15). Every table has
-- row-level security; a row belongs to the account in its user_id (or host_id / guest_id).
-- The rights are given at the end, and nothing else: a hosted project grants every new object to
-- every role by default.

BEGIN;

-- Sync: one owner per row, read and written by that owner only.

CREATE TABLE vimbo_progress (
    user_id uuid NOT NULL DEFAULT auth.uid(),
    media_key text NOT NULL,
    season bigint NOT NULL,
    episode bigint NOT NULL,
    position double precision NOT NULL,
    duration double precision NOT NULL,
    watched boolean NOT NULL,
    play_count bigint NOT NULL,
    last_played_at timestamptz,
    updated_at timestamptz NOT NULL,
    PRIMARY KEY (user_id, media_key, season, episode)
);

-- The parts of a film stored as several files, from the second on: the first part's row stays in
-- vimbo_progress, which programs that know nothing of parts read as the film's.
CREATE TABLE vimbo_progress_parts (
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

CREATE TABLE vimbo_user_data (
    user_id uuid NOT NULL DEFAULT auth.uid(),
    -- Friends read it among their favourites.
    media_key text NOT NULL CHECK (char_length(media_key) <= 200),
    favorite boolean NOT NULL,
    disliked boolean,
    rating bigint,
    -- The user's own free texts have bounds no real one reaches; the program keeps to them.
    comment text CHECK (char_length(comment) <= 20000),
    updated_at timestamptz NOT NULL,
    -- The server's moment the title became a favourite (vimbo_favorite_since), whatever is sent.
    favorite_since timestamptz,
    PRIMARY KEY (user_id, media_key)
);
-- Friends read the favourites each account marked last (vimbo_friend_favorites).
CREATE INDEX vimbo_user_data_favorites ON vimbo_user_data (user_id, favorite_since DESC, media_key) WHERE favorite;

-- Friends read the favourites marked last first: the moment is the server's, since a program's own
-- date (2099, 'infinity') would put its favourites above every other friend's for good. A row sent
-- again keeps its moment; a title marked anew takes the present.
CREATE FUNCTION vimbo_favorite_since() RETURNS trigger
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
CREATE TRIGGER favorite_since BEFORE INSERT OR UPDATE ON vimbo_user_data
    FOR EACH ROW EXECUTE FUNCTION vimbo_favorite_since();

CREATE TABLE vimbo_collections (
    id text PRIMARY KEY,
    user_id uuid NOT NULL DEFAULT auth.uid(),
    name text NOT NULL CHECK (char_length(name) <= 200),
    note text,
    sort_index bigint NOT NULL,
    created_at timestamptz NOT NULL,
    updated_at timestamptz NOT NULL,
    deleted boolean NOT NULL DEFAULT false
);

-- Every computer sends all its rows at each sync: one that has not yet received a newer row must
-- not put its older one back.
CREATE FUNCTION vimbo_keep_newer() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.updated_at < OLD.updated_at THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER keep_newer BEFORE UPDATE ON vimbo_progress FOR EACH ROW EXECUTE FUNCTION vimbo_keep_newer();
CREATE TRIGGER keep_newer BEFORE UPDATE ON vimbo_progress_parts FOR EACH ROW EXECUTE FUNCTION vimbo_keep_newer();
CREATE TRIGGER keep_newer BEFORE UPDATE ON vimbo_user_data FOR EACH ROW EXECUTE FUNCTION vimbo_keep_newer();

-- A title's progress reset on one computer: every progress row of the title written until then
-- goes, and no computer still holding one puts it back; a row written later (a mark made since, on
-- any computer) stays. The moment only moves forward.
CREATE TABLE vimbo_progress_resets (
    user_id uuid NOT NULL DEFAULT auth.uid(),
    media_key text NOT NULL CHECK (char_length(media_key) <= 200),
    reset_at timestamptz NOT NULL CHECK (reset_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00'),
    PRIMARY KEY (user_id, media_key)
);

CREATE FUNCTION vimbo_keep_later_reset() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.reset_at < OLD.reset_at THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER keep_later BEFORE UPDATE ON vimbo_progress_resets
    FOR EACH ROW EXECUTE FUNCTION vimbo_keep_later_reset();

-- Run as the caller: the policies keep it to the caller's own rows.
CREATE FUNCTION vimbo_apply_progress_reset() RETURNS trigger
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
CREATE TRIGGER apply_reset AFTER INSERT OR UPDATE ON vimbo_progress_resets
    FOR EACH ROW EXECUTE FUNCTION vimbo_apply_progress_reset();

-- A row of a moment the title's reset covers is left out without a word, as an older one is.
CREATE FUNCTION vimbo_skip_reset_progress() RETURNS trigger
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
CREATE TRIGGER skip_reset BEFORE INSERT OR UPDATE ON vimbo_progress
    FOR EACH ROW EXECUTE FUNCTION vimbo_skip_reset_progress();
CREATE TRIGGER skip_reset BEFORE INSERT OR UPDATE ON vimbo_progress_parts
    FOR EACH ROW EXECUTE FUNCTION vimbo_skip_reset_progress();

-- A deleted collection stays a tombstone: a computer that still holds it and sends it again does
-- not bring it back to the others.
CREATE FUNCTION vimbo_collection_keep_deleted() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.deleted := NEW.deleted OR OLD.deleted;
    RETURN NEW;
END
$$;
CREATE TRIGGER keep_deleted BEFORE UPDATE ON vimbo_collections
    FOR EACH ROW EXECUTE FUNCTION vimbo_collection_keep_deleted();

CREATE TABLE vimbo_collection_items (
    user_id uuid NOT NULL DEFAULT auth.uid(),
    collection_id text NOT NULL,
    media_key text NOT NULL,
    added_at timestamptz NOT NULL,
    PRIMARY KEY (user_id, collection_id, media_key)
);

-- The primary key is the upsert's conflict target: the six identity columns, in this order.
CREATE TABLE vimbo_history (
    user_id uuid NOT NULL DEFAULT auth.uid(),
    media_key text NOT NULL,
    season bigint NOT NULL,
    episode bigint NOT NULL,
    played_at timestamptz NOT NULL,
    position double precision NOT NULL,
    duration double precision NOT NULL,
    event text NOT NULL CHECK (event IN ('started', 'progress', 'finished')),
    PRIMARY KEY (user_id, media_key, season, episode, played_at, event)
);
CREATE INDEX vimbo_history_recent ON vimbo_history (user_id, played_at DESC);

-- The relay's queue summary, one row per account.
CREATE TABLE vimbo_downloads (
    user_id uuid PRIMARY KEY DEFAULT auth.uid(),
    payload jsonb NOT NULL,
    device_name text NOT NULL,
    updated_at timestamptz NOT NULL
);

-- Crash digests: the program only adds them; the maintainers read them.
CREATE TABLE vimbo_crashes (
    id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    user_id uuid NOT NULL DEFAULT auth.uid(),
    signature text NOT NULL CHECK (char_length(signature) <= 64),
    version text NOT NULL CHECK (char_length(version) <= 64),
    arch text CHECK (char_length(arch) <= 64),
    os_version text CHECK (char_length(os_version) <= 256),
    exception text CHECK (char_length(exception) <= 64),
    frames text NOT NULL CHECK (octet_length(frames) <= 16384),
    occurred_at timestamptz NOT NULL,
    received_at timestamptz NOT NULL DEFAULT now()
);
CREATE POLICY owner_adds ON vimbo_crashes FOR INSERT TO authenticated
    WITH CHECK (user_id = (SELECT auth.uid()));

-- Releases: published by the project's maintainers, read by every program.
CREATE TABLE vimbo_releases (
    version text PRIMARY KEY CHECK (version ~ '^[0-9]+(\.[0-9]+)*$'),
    channel text NOT NULL DEFAULT 'stable',
    arch text,
    notes text,
    download_url text NOT NULL,
    sha256 text NOT NULL CHECK (sha256 ~* '^[0-9a-f]{64}$'),
    -- Base64 Ed25519 signature of "vimbo-release\n<version>\n<arch>\n<sha256>\n" by the publisher's
    -- key: the program installs nothing without it, whoever wrote the row.
    signature text CHECK (signature ~ '^[A-Za-z0-9+/]{86}==$'),
    published_at timestamptz NOT NULL DEFAULT now()
);
CREATE POLICY everyone_reads ON vimbo_releases FOR SELECT TO anon, authenticated USING (true);

-- Profiles: readable by every signed-in account, written by their owner. Every moment one account
-- writes for others lies between 1970 and 2100: the programs read the years 1 to 9999, and a
-- moment such as 'infinity' would make a friend's row unreadable to every other.
CREATE TABLE vimbo_profiles (
    user_id uuid PRIMARY KEY DEFAULT auth.uid(),
    handle text NOT NULL UNIQUE CHECK (handle ~ '^[a-z0-9_]{3,20}$'),
    display_name text CHECK (char_length(display_name) <= 60),
    -- A square JPEG thumbnail of 128 pixels in Base64: a few kilobytes, 30 at most. Every friend's
    -- list carries it, and the programs show none past this bound.
    avatar text CHECK (octet_length(avatar) <= 65536),
    app_version text CHECK (char_length(app_version) <= 40),
    last_seen_at timestamptz CHECK (last_seen_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00')
);
CREATE POLICY signed_in_reads ON vimbo_profiles FOR SELECT TO authenticated USING (true);

-- Handles kept for one account: the owner's badge goes with "vimbo", so only the deployment's
-- operator may wear it. The operator sets `user_id` here by hand; until then nobody holds the
-- handle. No program reads or writes this table.
CREATE TABLE vimbo_reserved_handles (
    handle text PRIMARY KEY,
    user_id uuid REFERENCES auth.users (id) ON DELETE SET NULL
);
INSERT INTO vimbo_reserved_handles (handle) VALUES ('vimbo');

-- Anyone else's claim of a kept handle is refused as if the handle were taken (23505), so that the
-- program says what it says of a taken handle.
CREATE FUNCTION vimbo_reserved_handle_guard() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp
AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM vimbo_reserved_handles r
               WHERE r.handle = NEW.handle AND r.user_id IS DISTINCT FROM NEW.user_id) THEN
        RAISE EXCEPTION 'duplicate key value violates unique constraint "vimbo_profiles_handle_key"'
            USING ERRCODE = '23505', DETAIL = format('Key (handle)=(%s) already exists.', NEW.handle);
    END IF;
    RETURN NEW;
END
$$;
CREATE TRIGGER reserved_handle BEFORE INSERT OR UPDATE OF handle, user_id ON vimbo_profiles
    FOR EACH ROW EXECUTE FUNCTION vimbo_reserved_handle_guard();

-- Friend links, owned by the account that added the friend. Pinned links are the project's: the
-- program can neither add nor remove them.
CREATE TABLE vimbo_friends (
    user_id uuid NOT NULL DEFAULT auth.uid(),
    friend_id uuid NOT NULL REFERENCES vimbo_profiles (user_id) ON DELETE CASCADE,
    pinned boolean NOT NULL DEFAULT false,
    PRIMARY KEY (user_id, friend_id),
    CHECK (user_id <> friend_id)
);
CREATE POLICY owner_reads ON vimbo_friends FOR SELECT TO authenticated
    USING (user_id = (SELECT auth.uid()));
CREATE POLICY owner_adds_unpinned ON vimbo_friends FOR INSERT TO authenticated
    WITH CHECK (user_id = (SELECT auth.uid()) AND NOT pinned);
CREATE POLICY owner_removes_unpinned ON vimbo_friends FOR DELETE TO authenticated
    USING (user_id = (SELECT auth.uid()) AND NOT pinned);

-- Whether the caller and the other account have added each other: what a friend shares is for
-- friends both ways. It reads the links as their owner, since a caller reads only its own.
CREATE FUNCTION vimbo_are_friends(other uuid) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp
AS $$
    SELECT EXISTS (SELECT 1 FROM vimbo_friends WHERE user_id = auth.uid() AND friend_id = other)
        AND EXISTS (SELECT 1 FROM vimbo_friends WHERE user_id = other AND friend_id = auth.uid())
$$;

-- What a friend is playing, one row per account. An owner reads its own row; others read it while it
-- is public and its owner and they have added each other. Every text one account writes for others
-- has a bound no real value reaches (names 100, titles 500, keys 200, addresses 2048 characters).
CREATE TABLE vimbo_activity (
    user_id uuid PRIMARY KEY DEFAULT auth.uid(),
    display_name text NOT NULL CHECK (char_length(display_name) <= 100),
    media_key text CHECK (char_length(media_key) <= 200),
    title text CHECK (char_length(title) <= 500),
    poster_url text CHECK (char_length(poster_url) <= 2048),
    detail text CHECK (char_length(detail) <= 500),
    is_public boolean NOT NULL DEFAULT true,
    updated_at timestamptz NOT NULL CHECK (updated_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00')
);
CREATE POLICY friends_read_public ON vimbo_activity FOR SELECT TO authenticated
    USING (is_public AND vimbo_are_friends(user_id));

-- Watching together. The session row is the host's; guests read it through vimbo_seance.
CREATE TABLE vimbo_watch_sessions (
    id text PRIMARY KEY CHECK (id ~ '^[A-HJ-NP-Z2-9]{6}$'),
    host_id uuid NOT NULL DEFAULT auth.uid(),
    host_name text NOT NULL CHECK (char_length(host_name) <= 100),
    media_key text NOT NULL CHECK (char_length(media_key) <= 200),
    title text NOT NULL CHECK (char_length(title) <= 500),
    poster_url text CHECK (char_length(poster_url) <= 2048),
    -- Seconds, which every guest reads as numbers: 'NaN' and the infinities, which JSON cannot
    -- carry, are outside the range as any other value no film reaches.
    position double precision NOT NULL CHECK (position BETWEEN 0 AND 10000000),
    duration double precision NOT NULL CHECK (duration BETWEEN 0 AND 10000000),
    is_playing boolean NOT NULL,
    updated_at timestamptz NOT NULL CHECK (updated_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00')
);
CREATE POLICY host_only ON vimbo_watch_sessions FOR ALL TO authenticated
    USING (host_id = (SELECT auth.uid())) WITH CHECK (host_id = (SELECT auth.uid()));

CREATE TABLE vimbo_watch_participants (
    session_id text NOT NULL REFERENCES vimbo_watch_sessions (id) ON DELETE CASCADE,
    user_id uuid NOT NULL DEFAULT auth.uid(),
    display_name text NOT NULL CHECK (char_length(display_name) <= 100),
    last_seen timestamptz NOT NULL CHECK (last_seen BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00'),
    PRIMARY KEY (session_id, user_id)
);

-- Whether the caller hosts or has joined the session. It reads the tables as their owner: a policy
-- on the participants that queried the participants would recurse.
CREATE FUNCTION vimbo_is_session_member(code text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp
AS $$
    SELECT EXISTS (SELECT 1 FROM vimbo_watch_sessions WHERE id = code AND host_id = auth.uid())
        OR EXISTS (SELECT 1 FROM vimbo_watch_participants WHERE session_id = code AND user_id = auth.uid())
$$;

-- Its own row too: an upsert's new row must pass the reading rule before the guest has joined.
CREATE POLICY members_read ON vimbo_watch_participants FOR SELECT TO authenticated
    USING (user_id = (SELECT auth.uid()) OR vimbo_is_session_member(session_id));

-- Shared downloads: the host proposes to a friend both ways (who has added it back); host and
-- guest each write their own side.
CREATE TABLE vimbo_shared_downloads (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    host_id uuid NOT NULL DEFAULT auth.uid(),
    guest_id uuid NOT NULL,
    media_key text NOT NULL CHECK (char_length(media_key) <= 200),
    title text NOT NULL CHECK (char_length(title) <= 500),
    poster_url text CHECK (char_length(poster_url) <= 2048),
    magnet text NOT NULL CHECK (char_length(magnet) <= 8192),
    source text CHECK (char_length(source) <= 200),
    starts_at timestamptz NOT NULL CHECK (starts_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00'),
    state text NOT NULL CHECK (state IN ('pending', 'accepted', 'running', 'declined', 'cancelled')),
    host_progress double precision CHECK (host_progress BETWEEN 0 AND 1),
    guest_progress double precision CHECK (guest_progress BETWEEN 0 AND 1),
    host_seen_at timestamptz CHECK (host_seen_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00'),
    guest_seen_at timestamptz CHECK (guest_seen_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00'),
    host_left boolean,
    guest_left boolean,
    -- The server's, whatever the host sends (vimbo_proposal_rules).
    created_at timestamptz NOT NULL DEFAULT now()
        CHECK (created_at BETWEEN '1970-01-01 00:00:00+00' AND '2100-01-01 00:00:00+00'),
    CHECK (host_id <> guest_id)
);
CREATE INDEX vimbo_shared_downloads_host ON vimbo_shared_downloads (host_id, state);
-- The guest reads its invitations newest first, a share per host.
CREATE INDEX vimbo_shared_downloads_guest ON vimbo_shared_downloads (guest_id, state, created_at);
-- Each side reads the agreed rows it has not left, latest start first: the rows it left, which stay
-- live for as long as the other side has not left them, cost its reads nothing.
CREATE INDEX vimbo_shared_downloads_host_agreed ON vimbo_shared_downloads (host_id, starts_at DESC)
    WHERE state IN ('accepted', 'running') AND host_left IS NOT TRUE;
CREATE INDEX vimbo_shared_downloads_guest_agreed ON vimbo_shared_downloads (guest_id, starts_at DESC)
    WHERE state IN ('accepted', 'running') AND guest_left IS NOT TRUE;
-- A proposal still waiting for its answer is the guest's only while the host is a friend both ways:
-- an account that removed the host, or was removed, no longer reads its proposals (which end with
-- the friendship, see vimbo_friendship_ended).
CREATE POLICY sides_read ON vimbo_shared_downloads FOR SELECT TO authenticated
    USING (host_id = (SELECT auth.uid())
        OR (guest_id = (SELECT auth.uid()) AND (state <> 'pending' OR vimbo_are_friends(host_id))));
CREATE POLICY host_proposes_to_a_friend ON vimbo_shared_downloads FOR INSERT TO authenticated
    WITH CHECK (host_id = (SELECT auth.uid()) AND state = 'pending'
        AND host_progress IS NULL AND guest_progress IS NULL AND host_seen_at IS NULL AND guest_seen_at IS NULL
        AND host_left IS NULL AND guest_left IS NULL
        AND vimbo_are_friends(guest_id));
CREATE POLICY sides_change ON vimbo_shared_downloads FOR UPDATE TO authenticated
    USING ((SELECT auth.uid()) IN (host_id, guest_id)) WITH CHECK ((SELECT auth.uid()) IN (host_id, guest_id));

-- Row-level security cannot restrict columns per side: this trigger keeps what the host proposed as
-- inserted, lets each side write only its own progress, seen and left columns, keeps a departure
-- final, moves a start only to the moment of an agreement, and allows only the agreed moves of
-- state. A proposal either side leaves is over. Between accounts that are no longer friends both
-- ways, either side may decline a waiting proposal and cancel an agreement (see
-- vimbo_friendship_ended).
CREATE FUNCTION vimbo_shared_download_guard() RETURNS trigger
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
CREATE TRIGGER guard BEFORE UPDATE ON vimbo_shared_downloads
    FOR EACH ROW EXECUTE FUNCTION vimbo_shared_download_guard();

-- A row that ends (declined, or cancelled by both departures or the friendship's end) keeps neither
-- side's progress nor its last publication: each side still reads the row, but no longer what the
-- other was doing when it ended. Named to fire after the guard (by name), which checks what the side
-- itself sent.
CREATE FUNCTION vimbo_ended_progress() RETURNS trigger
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
CREATE TRIGGER progress_forgotten BEFORE UPDATE ON vimbo_shared_downloads
    FOR EACH ROW WHEN (NEW.state IN ('declined', 'cancelled')) EXECUTE FUNCTION vimbo_ended_progress();

-- A proposal starts within eight days (the program offers seven): a start far ahead would stand
-- above every other agreement once accepted. A host has at most 20 proposals waiting for one guest's
-- answer, whatever became of the others (one left is over, see the guard): a friend cannot bury the
-- guest's invitations, nor make declining them all, or ending the friendship, touch more than that.
-- The lock makes two proposals of one pair count one after the other. The program knows the refusal
-- by its hint. The time of a proposal is the server's: a host's own date, years ahead, would stand
-- above every other host's proposals in the guest's reads.
CREATE FUNCTION vimbo_proposal_rules() RETURNS trigger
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
CREATE TRIGGER proposal_rules BEFORE INSERT ON vimbo_shared_downloads
    FOR EACH ROW EXECUTE FUNCTION vimbo_proposal_rules();

-- Each side reads at most 100 agreements under way with one other account, both ways together:
-- a friend whose proposals the other's program accepts by itself cannot pile up rows for every read
-- of the other's agreements to sort. An agreement counts for each side until that side leaves it.
-- The next agreement is refused (P0001, hint vimbo_agreed_limit, which the program tells in
-- French), and so is a proposal that could not become one, until the full side leaves one. The
-- lock makes two agreements of one pair count one after the other. It fires after the guard, so
-- that a move the guard refuses is told as such.
CREATE FUNCTION vimbo_live_agreement_cap() RETURNS trigger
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
CREATE TRIGGER live_agreements BEFORE INSERT OR UPDATE OF state ON vimbo_shared_downloads
    FOR EACH ROW EXECUTE FUNCTION vimbo_live_agreement_cap();

-- The agreed rows the caller has not left: at most 20 shared with any one other account and 100 in
-- all, those due (started within the last 12 hours, the programs' launch window) first, then the
-- latest to start, each account's first rows before anyone's next ones, so that no friend's rows,
-- however many or however many friends, hide an agreement with another. Latest start first. It
-- reads as the caller, under the table's policies.
CREATE FUNCTION vimbo_agreed_shared_downloads() RETURNS SETOF vimbo_shared_downloads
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

-- Where an account stands among others in the hour of `moment`: a new order every hour, the same
-- throughout it, for the shares that cannot read everyone at once.
CREATE FUNCTION vimbo_turn(account uuid, moment timestamptz) RETURNS bigint
LANGUAGE sql STABLE SET search_path = public, pg_temp
AS $$
    SELECT hashtextextended(account::text, floor(extract(epoch FROM moment) / 3600)::bigint)
$$;

-- The proposals waiting for the caller's answer that neither side has left: the 20 newest of each
-- host (all a host may keep waiting) and 50 in all, each host's newest before anyone's next ones,
-- so that no host, nor a few of them together, hides another's. Past 50 hosts, those read first
-- change every hour (vimbo_turn), so that no host's proposals stay unread for good, however old
-- or however many newer ones others send. Newest first. It reads as the caller, under the
-- table's policies: a host that is no friend both ways is not read.
CREATE FUNCTION vimbo_waiting_shared_downloads() RETURNS SETOF vimbo_shared_downloads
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

-- A friendship that ends (either side removes the other, or its profile goes) ends everything
-- still to come between the two, both ways: the proposals waiting, as declined (the guest no longer
-- reads them, so could not answer them), and the agreements, as cancelled, so that neither side
-- launches them nor reads the other's progress any more. A renewed friendship starts without them;
-- a transfer a side has under way stays its own. It writes as the table's owner, since the guest no
-- longer reaches the waiting rows.
CREATE FUNCTION vimbo_friendship_ended() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp
AS $$
BEGIN
    UPDATE vimbo_shared_downloads SET state = CASE WHEN state = 'pending' THEN 'declined' ELSE 'cancelled' END
    WHERE state IN ('pending', 'accepted', 'running')
        AND ((host_id = OLD.user_id AND guest_id = OLD.friend_id) OR (host_id = OLD.friend_id AND guest_id = OLD.user_id));
    RETURN NULL;
END
$$;
CREATE TRIGGER friendship_ended AFTER DELETE ON vimbo_friends
    FOR EACH ROW EXECUTE FUNCTION vimbo_friendship_ended();

-- Row-level security on every table: what no policy opens stays closed. An account reads and
-- writes the rows it owns outright, beside what the policies above open to others: the sync
-- tables and the relay's summary (its alone), its profile, its activity and its presences.
DO $$
DECLARE
    target text;
BEGIN
    FOR target IN
        SELECT c.relname FROM pg_class c
        WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p') AND c.relname LIKE 'vimbo\_%'
    LOOP
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', target);
    END LOOP;
    FOREACH target IN ARRAY ARRAY['vimbo_progress', 'vimbo_progress_parts', 'vimbo_progress_resets', 'vimbo_user_data',
        'vimbo_collections', 'vimbo_collection_items', 'vimbo_history', 'vimbo_downloads', 'vimbo_profiles',
        'vimbo_activity', 'vimbo_watch_participants']
    LOOP
        EXECUTE format('CREATE POLICY owner_writes ON %I FOR ALL TO authenticated '
            'USING (user_id = (SELECT auth.uid())) WITH CHECK (user_id = (SELECT auth.uid()))', target);
    END LOOP;
END
$$;

-- Remote procedures.

-- The profiles holding a handle (none when nobody does).
CREATE FUNCTION vimbo_profil(pseudo text) RETURNS SETOF vimbo_profiles
LANGUAGE sql STABLE SET search_path = public, pg_temp
AS $$
    SELECT * FROM vimbo_profiles WHERE handle = pseudo
$$;

-- The profiles of the accounts the caller has added whose ids lie between the page's bounds, both
-- included, by id, 100 at most: a read naming each friend in its address grows past what a gateway
-- takes, and one answering every friend at once past what a program reads (64 MiB, about a thousand
-- avatars at their bound). A page of 100 stays below 40 MB whatever the profiles hold, an avatar's
-- 65,536 bytes taking 6 each at worst in JSON (control characters). The program pages through the
-- ids of its links. It reads as the caller, under the tables' policies.
CREATE FUNCTION vimbo_friend_profiles(first_id uuid, last_id uuid) RETURNS SETOF vimbo_profiles
LANGUAGE sql STABLE SET search_path = public, pg_temp
AS $$
    SELECT p.* FROM vimbo_friends f JOIN vimbo_profiles p ON p.user_id = f.friend_id
    WHERE f.user_id = (SELECT auth.uid()) AND f.friend_id BETWEEN first_id AND last_id
    ORDER BY f.friend_id
    LIMIT 100
$$;

-- The favourite titles of the caller's friends (the accounts it has added that added it back): the
-- 40 each marked last, 400 in all, each friend's latest before anyone's next ones, so that no
-- friend's favourites, however many, nor many friends, hide another's; past 400 friends, those who
-- marked one last come first, so that whoever marks a title is read. When a title was marked is the
-- server's moment (vimbo_favorite_since), never the friend's own date. By handle, latest first.
CREATE FUNCTION vimbo_friend_favorites() RETURNS TABLE (handle text, display_name text, media_key text)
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

-- A session by its code, for any signed-in account: the code is the invitation.
CREATE FUNCTION vimbo_seance(code text) RETURNS SETOF vimbo_watch_sessions
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp
AS $$
BEGIN
    IF auth.uid() IS NULL THEN
        RAISE EXCEPTION 'connexion requise' USING ERRCODE = '42501';
    END IF;
    RETURN QUERY SELECT * FROM vimbo_watch_sessions WHERE id = code;
END
$$;

-- The e-mail address behind a handle, for the handle sign-in function only (service role).
CREATE FUNCTION vimbo_email_for_handle(pseudo text) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp
AS $$
    SELECT u.email FROM auth.users u JOIN vimbo_profiles p ON p.user_id = u.id WHERE p.handle = lower(pseudo)
$$;

-- The relays' count of calls, shared by every instance of the relay functions: per relay and caller
-- (an IPv4 address or an IPv6 /64), the calls in the hour and in the day since the first. Reached
-- only through vimbo_relay_call, by the service role.
CREATE TABLE vimbo_relay_calls (
    relay text NOT NULL CHECK (relay ~ '^[a-z]{1,20}$'),
    caller text NOT NULL CHECK (char_length(caller) <= 64),
    hour_start timestamptz NOT NULL,
    hour_calls integer NOT NULL DEFAULT 0,
    day_start timestamptz NOT NULL,
    day_calls integer NOT NULL DEFAULT 0,
    PRIMARY KEY (relay, caller)
);
CREATE INDEX vimbo_relay_calls_day_start ON vimbo_relay_calls (day_start);
ALTER TABLE vimbo_relay_calls ENABLE ROW LEVEL SECURITY;

-- One call of a caller to a relay: 0 when it is within the figures (and counts), else the seconds
-- until it would be. A figure of 0 sets no limit. The first call of a caller clears the callers
-- whose day is over.
CREATE FUNCTION vimbo_relay_call(relay_name text, caller_key text, per_hour integer, per_day integer)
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

-- Rights. A hosted project grants every new table, sequence and function of schema public to anon,
-- authenticated and service_role, and PostgreSQL grants every function to PUBLIC: all of it is taken
-- back here, then each role gets only what follows. This section runs again on its own (from here
-- to COMMIT) on a project made before it.
DO $$
DECLARE
    target text;
BEGIN
    FOR target IN
        SELECT format('%s %I', CASE c.relkind WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END, c.relname)
        FROM pg_class c
        WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p', 'v', 'S')
            AND c.relname LIKE 'vimbo\_%'
        UNION ALL
        SELECT format('FUNCTION %s', p.oid::regprocedure)
        FROM pg_proc p
        WHERE p.pronamespace = 'public'::regnamespace AND p.proname LIKE 'vimbo\_%'
    LOOP
        EXECUTE format('REVOKE ALL ON %s FROM PUBLIC, anon, authenticated, service_role', target);
    END LOOP;
END
$$;

-- A signed-in account reaches its own rows, as the policies above say.
GRANT SELECT, INSERT, UPDATE, DELETE ON vimbo_progress, vimbo_progress_parts, vimbo_progress_resets, vimbo_user_data,
    vimbo_collections, vimbo_collection_items, vimbo_history, vimbo_downloads, vimbo_profiles, vimbo_activity,
    vimbo_watch_sessions, vimbo_watch_participants TO authenticated;
GRANT SELECT, INSERT, DELETE ON vimbo_friends TO authenticated;
GRANT SELECT, INSERT, UPDATE ON vimbo_shared_downloads TO authenticated;
GRANT INSERT (user_id, signature, version, arch, os_version, exception, frames, occurred_at)
    ON vimbo_crashes TO authenticated;
-- Releases are the only rows open without an account.
GRANT SELECT ON vimbo_releases TO anon, authenticated;
-- The policies call these two as the requesting account, the invitations' read the third; the
-- program calls the next six.
GRANT EXECUTE ON FUNCTION vimbo_are_friends(uuid), vimbo_is_session_member(text), vimbo_turn(uuid, timestamptz)
    TO authenticated;
GRANT EXECUTE ON FUNCTION vimbo_profil(text), vimbo_friend_profiles(uuid, uuid), vimbo_friend_favorites(),
    vimbo_seance(text),
    vimbo_agreed_shared_downloads(), vimbo_waiting_shared_downloads() TO authenticated;
-- Addresses go to the handle sign-in function alone. vimbo_reserved_handles and the trigger
-- functions are granted to nobody.
GRANT EXECUTE ON FUNCTION vimbo_email_for_handle(text) TO service_role;
-- The relays' count goes through its function, which the relays run as the service role.
GRANT EXECUTE ON FUNCTION vimbo_relay_call(text, text, integer, integer) TO service_role;

COMMIT;
