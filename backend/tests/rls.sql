-- Row-level security with three accounts: A and B are friends (A added B), C is a stranger; then
-- D, whose friends are many, for the shares of the lists read across accounts.
-- Run on a fresh database loaded with platform.sql and schema.sql; everything is rolled back.
\set ON_ERROR_STOP 1
\set QUIET 1
\pset format unaligned
\pset tuples_only true

BEGIN;
CREATE EXTENSION IF NOT EXISTS pgtap;
SELECT plan(431);

CREATE SCHEMA tests;
GRANT USAGE ON SCHEMA tests TO PUBLIC;
-- Acts as a request of the REST layer would: the role, and the verified claims.
CREATE FUNCTION tests.act_as(who uuid) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('role', CASE WHEN who IS NULL THEN 'anon' ELSE 'authenticated' END, true);
    PERFORM set_config('request.jwt.claims',
        CASE WHEN who IS NULL THEN '{"role":"anon"}' ELSE json_build_object('sub', who, 'role', 'authenticated')::text END,
        true);
END
$$;
-- How many rows a change reached.
CREATE FUNCTION tests.affected(statement text) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    reached integer;
BEGIN
    EXECUTE statement;
    GET DIAGNOSTICS reached = ROW_COUNT;
    RETURN reached;
END
$$;
CREATE FUNCTION tests.admin() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('role', 'none', true);
    PERFORM set_config('request.jwt.claims', '', true);
END
$$;
\set A '''00000000-0000-4000-8000-00000000000a'''
\set B '''00000000-0000-4000-8000-00000000000b'''
\set C '''00000000-0000-4000-8000-00000000000c'''

INSERT INTO auth.users (id, email) VALUES (:A, 'a@example.org'), (:B, 'b@example.org'), (:C, 'c@example.org');

-- The rights as a hosted project leaves them: its default privileges grant every new object to
-- every role, and schema.sql must take back all it does not mean to give.
SELECT is((SELECT array_agg(DISTINCT d.defaclobjtype::text ORDER BY d.defaclobjtype::text) FROM pg_default_acl d,
    aclexplode(d.defaclacl) a WHERE d.defaclnamespace = 'public'::regnamespace AND a.grantee = 'authenticated'::regrole),
    ARRAY['S', 'f', 'r'], 'the hosted project''s default privileges are in force');
CREATE FUNCTION tests.table_rights(who name) RETURNS text[] LANGUAGE sql AS $$
    SELECT coalesce(array_agg(c.relname || ' ' || p.kind ORDER BY c.relname, p.kind), '{}')
    FROM pg_class c CROSS JOIN unnest(ARRAY['SELECT', 'INSERT', 'UPDATE', 'DELETE', 'TRUNCATE', 'REFERENCES',
        'TRIGGER']) p(kind)
    WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p', 'v') AND c.relname LIKE 'vimbo\_%'
        AND (has_table_privilege(who, c.oid, p.kind)
            OR (p.kind IN ('SELECT', 'INSERT', 'UPDATE', 'REFERENCES') AND has_any_column_privilege(who, c.oid, p.kind)))
$$;
CREATE FUNCTION tests.definer_functions(who name) RETURNS name[] LANGUAGE sql AS $$
    SELECT coalesce(array_agg(p.proname ORDER BY p.proname), '{}') FROM pg_proc p
    WHERE p.pronamespace = 'public'::regnamespace AND p.prosecdef AND has_function_privilege(who, p.oid, 'EXECUTE')
$$;
SELECT is(ARRAY(SELECT c.relname::text FROM pg_class c WHERE c.relnamespace = 'public'::regnamespace
        AND c.relkind IN ('r', 'p') AND c.relname LIKE 'vimbo\_%' AND NOT c.relrowsecurity), '{}'::text[],
    'every table has row-level security');
SELECT is(tests.table_rights('anon'), ARRAY['vimbo_releases SELECT'], 'anon reaches no table but the releases, read only');
SELECT is(ARRAY(SELECT r FROM unnest(tests.table_rights('authenticated')) r WHERE r LIKE 'vimbo_reserved_handles %'),
    '{}'::text[], 'a signed-in account has no right on the kept handles');
SELECT is(ARRAY(SELECT r FROM unnest(tests.table_rights('authenticated')) r WHERE r ~ ' (TRUNCATE|REFERENCES|TRIGGER)$'),
    '{}'::text[], 'a signed-in account can neither empty a table past its policies nor hang anything on one');
SELECT is(ARRAY(SELECT r FROM unnest(tests.table_rights('authenticated')) r WHERE r LIKE 'vimbo_crashes %'),
    ARRAY['vimbo_crashes INSERT'], 'crash digests are added, never read back');
SELECT ok(NOT has_column_privilege('authenticated', 'vimbo_crashes', 'received_at', 'INSERT'),
    'the time a digest was received is the server''s');
SELECT is(tests.definer_functions('anon'), '{}'::name[], 'anon runs no function that acts as its owner');
SELECT is(tests.definer_functions('authenticated'),
    ARRAY['vimbo_are_friends', 'vimbo_friend_favorites', 'vimbo_is_session_member', 'vimbo_seance']::name[],
    'a signed-in account runs only the owner''s functions that the program and the policies call');
SELECT is(ARRAY(SELECT r.rolname || ' ' || p.proname FROM pg_proc p
        CROSS JOIN (VALUES ('anon'), ('authenticated'), ('service_role')) r(rolname)
        WHERE p.pronamespace = 'public'::regnamespace AND p.proname LIKE 'vimbo\_%'
            AND (p.prorettype = 'trigger'::regtype OR p.proname IN ('vimbo_email_for_handle', 'vimbo_relay_call'))
            AND has_function_privilege(r.rolname, p.oid, 'EXECUTE') ORDER BY 1),
    ARRAY['service_role vimbo_email_for_handle', 'service_role vimbo_relay_call'],
    'trigger functions run for nobody, addresses and the relays'' count for the service role only');
SELECT is(ARRAY(SELECT r FROM unnest(tests.table_rights('authenticated') || tests.table_rights('service_role')) r
        WHERE r LIKE 'vimbo_relay_calls %'), '{}'::text[], 'the relays'' count is reached through its function alone');

-- Progress and the other sync tables: B sees and changes none of A's rows.
SELECT tests.act_as(:A);
SELECT lives_ok($$INSERT INTO vimbo_progress (user_id, media_key, season, episode, position, duration, watched,
    play_count, updated_at) VALUES ('00000000-0000-4000-8000-00000000000a', 'film:1', 0, 0, 120, 5400, false, 1,
    '2024-05-01T12:00:00Z')$$, 'A writes its progress');
SELECT lives_ok($$INSERT INTO vimbo_collections (id, user_id, name, sort_index, created_at, updated_at)
    VALUES ('col-a', '00000000-0000-4000-8000-00000000000a', 'Noël', 0, now(), now())$$, 'A writes a collection');
SELECT tests.act_as(:B);
SELECT is((SELECT count(*) FROM vimbo_progress)::int, 0, 'B sees none of A''s progress');
SELECT is((SELECT count(*) FROM vimbo_collections)::int, 0, 'B sees none of A''s collections');
SELECT is(tests.affected($q$UPDATE vimbo_progress SET position = 1$q$), 0,
    'B''s update touches none of A''s rows');
SELECT is(tests.affected($q$DELETE FROM vimbo_progress$q$), 0,
    'B''s delete touches none of A''s rows');
SELECT throws_ok($$INSERT INTO vimbo_progress (user_id, media_key, season, episode, position, duration, watched,
    play_count, updated_at) VALUES ('00000000-0000-4000-8000-00000000000a', 'film:1', 0, 0, 1, 1, true, 9, now())
    ON CONFLICT (user_id, media_key, season, episode) DO UPDATE SET position = EXCLUDED.position$$,
    '42501', NULL, 'B''s upsert of a row of A''s is refused');
SELECT throws_ok($$INSERT INTO vimbo_collections (id, user_id, name, sort_index, created_at, updated_at)
    VALUES ('col-a', '00000000-0000-4000-8000-00000000000b', 'Volé', 0, now(), now())
    ON CONFLICT (id) DO UPDATE SET name = EXCLUDED.name, user_id = EXCLUDED.user_id$$,
    '42501', NULL, 'B''s upsert of A''s collection id under its own name is refused');
SELECT throws_ok($$INSERT INTO vimbo_user_data (user_id, media_key, favorite, updated_at)
    VALUES ('00000000-0000-4000-8000-00000000000a', 'film:1', true, now())$$,
    '42501', NULL, 'B cannot write marks in A''s name');
SELECT tests.act_as(:A);
SELECT is((SELECT position FROM vimbo_progress WHERE media_key = 'film:1'), 120::double precision,
    'A''s row is unchanged');
SELECT is((SELECT name FROM vimbo_collections WHERE id = 'col-a'), 'Noël', 'A''s collection is unchanged');
-- An older row sent again does not replace a newer one.
SELECT lives_ok($$INSERT INTO vimbo_progress (user_id, media_key, season, episode, position, duration, watched,
    play_count, updated_at) VALUES ('00000000-0000-4000-8000-00000000000a', 'film:1', 0, 0, 5, 5400, false, 1,
    '2024-04-01T12:00:00Z') ON CONFLICT (user_id, media_key, season, episode) DO UPDATE
    SET position = EXCLUDED.position, updated_at = EXCLUDED.updated_at$$, 'an older computer sends its progress');
SELECT is((SELECT position FROM vimbo_progress WHERE media_key = 'film:1'), 120::double precision,
    'the newer progress stays');
-- A film's second part keeps its own row, under the same rules.
SELECT lives_ok($$INSERT INTO vimbo_progress_parts (user_id, media_key, season, episode, part, position, duration,
    watched, play_count, updated_at) VALUES ('00000000-0000-4000-8000-00000000000a', 'film:1', 0, 0, 2, 300, 4000,
    false, 0, '2024-05-01T12:00:00Z')$$, 'A writes the progress of a film''s second part');
SELECT lives_ok($$INSERT INTO vimbo_progress_parts (user_id, media_key, season, episode, part, position, duration,
    watched, play_count, updated_at) VALUES ('00000000-0000-4000-8000-00000000000a', 'film:1', 0, 0, 2, 5, 4000,
    false, 0, '2024-04-01T12:00:00Z') ON CONFLICT (user_id, media_key, season, episode, part) DO UPDATE
    SET position = EXCLUDED.position, updated_at = EXCLUDED.updated_at$$, 'an older computer sends that part');
SELECT is((SELECT position FROM vimbo_progress_parts WHERE media_key = 'film:1' AND part = 2), 300::double precision,
    'the part''s newer progress stays');
SELECT tests.act_as(:B);
SELECT is((SELECT count(*) FROM vimbo_progress_parts)::int, 0, 'B sees none of A''s parts');
SELECT throws_ok($$INSERT INTO vimbo_progress_parts (user_id, media_key, season, episode, part, position, duration,
    watched, play_count, updated_at) VALUES ('00000000-0000-4000-8000-00000000000a', 'film:1', 0, 0, 2, 1, 1, true, 9,
    now()) ON CONFLICT (user_id, media_key, season, episode, part) DO UPDATE SET position = EXCLUDED.position$$,
    '42501', NULL, 'B''s upsert of a part of A''s is refused');
SELECT tests.act_as(:A);
-- A reset takes the title's progress written until then, in both tables; a row sent again from
-- before it stays out, one written since stays, and the reset's moment moves forward only.
SELECT lives_ok($$INSERT INTO vimbo_progress (user_id, media_key, season, episode, position, duration, watched,
    play_count, updated_at) VALUES ('00000000-0000-4000-8000-00000000000a', 'serie:9', 1, 1, 600, 2400, false, 1,
    '2024-05-01T12:00:00Z'), ('00000000-0000-4000-8000-00000000000a', 'serie:9', 1, 2, 2400, 2400, true, 1,
    '2024-05-03T12:00:00Z')$$, 'A has seen two episodes');
SELECT lives_ok($$INSERT INTO vimbo_progress_parts (user_id, media_key, season, episode, part, position, duration,
    watched, play_count, updated_at) VALUES ('00000000-0000-4000-8000-00000000000a', 'film:7', 0, 0, 2, 300, 4000,
    false, 0, '2024-05-01T12:00:00Z')$$, 'A has begun a film''s second part');
SELECT lives_ok($$INSERT INTO vimbo_progress_resets (user_id, media_key, reset_at)
    VALUES ('00000000-0000-4000-8000-00000000000a', 'serie:9', '2024-05-02T12:00:00Z'),
    ('00000000-0000-4000-8000-00000000000a', 'film:7', '2024-05-02T12:00:00Z')$$, 'A resets both titles');
SELECT is(ARRAY(SELECT episode FROM vimbo_progress WHERE media_key = 'serie:9' ORDER BY episode), ARRAY[2::bigint],
    'the reset takes the episode seen before it and leaves the one seen since');
SELECT is((SELECT count(*) FROM vimbo_progress_parts WHERE media_key = 'film:7')::int, 0,
    'the reset takes the part''s progress');
SELECT lives_ok($$INSERT INTO vimbo_progress (user_id, media_key, season, episode, position, duration, watched,
    play_count, updated_at) VALUES ('00000000-0000-4000-8000-00000000000a', 'serie:9', 1, 1, 900, 2400, false, 1,
    '2024-05-01T18:00:00Z') ON CONFLICT (user_id, media_key, season, episode) DO UPDATE
    SET position = EXCLUDED.position, updated_at = EXCLUDED.updated_at$$,
    'a computer still holding the episode sends it again');
SELECT lives_ok($$INSERT INTO vimbo_progress_parts (user_id, media_key, season, episode, part, position, duration,
    watched, play_count, updated_at) VALUES ('00000000-0000-4000-8000-00000000000a', 'film:7', 0, 0, 2, 300, 4000,
    false, 0, '2024-05-02T12:00:00Z')$$, 'and the part, of the reset''s very second');
SELECT is((SELECT count(*) FROM vimbo_progress WHERE media_key = 'serie:9' AND episode = 1)::int
        + (SELECT count(*) FROM vimbo_progress_parts WHERE media_key = 'film:7')::int, 0,
    'what was written until the reset stays out');
SELECT lives_ok($$INSERT INTO vimbo_progress (user_id, media_key, season, episode, position, duration, watched,
    play_count, updated_at) VALUES ('00000000-0000-4000-8000-00000000000a', 'serie:9', 1, 1, 60, 2400, false, 1,
    '2024-05-04T12:00:00Z')$$, 'the episode played again after the reset');
SELECT is((SELECT position FROM vimbo_progress WHERE media_key = 'serie:9' AND episode = 1), 60::double precision,
    'a row written since the reset is kept');
SELECT lives_ok($$INSERT INTO vimbo_progress_resets (user_id, media_key, reset_at)
    VALUES ('00000000-0000-4000-8000-00000000000a', 'serie:9', '2024-04-01T12:00:00Z')
    ON CONFLICT (user_id, media_key) DO UPDATE SET reset_at = EXCLUDED.reset_at$$,
    'a computer sends an older reset of the title');
SELECT is((SELECT reset_at FROM vimbo_progress_resets WHERE media_key = 'serie:9'), '2024-05-02T12:00:00Z'::timestamptz,
    'the later reset stays');
SELECT throws_ok($$INSERT INTO vimbo_progress_resets (user_id, media_key, reset_at)
    VALUES ('00000000-0000-4000-8000-00000000000a', 'film:8', 'infinity')$$, '23514', NULL,
    'a reset no program dates, for good, is refused');
SELECT throws_ok($$INSERT INTO vimbo_progress_resets (user_id, media_key, reset_at)
    VALUES ('00000000-0000-4000-8000-00000000000a', repeat('k', 201), now())$$, '23514', NULL,
    'a title key past its bound is refused');
SELECT tests.act_as(:B);
SELECT is((SELECT count(*) FROM vimbo_progress_resets)::int, 0, 'B sees none of A''s resets');
SELECT throws_ok($$INSERT INTO vimbo_progress_resets (user_id, media_key, reset_at)
    VALUES ('00000000-0000-4000-8000-00000000000a', 'serie:9', '2024-06-01T12:00:00Z')
    ON CONFLICT (user_id, media_key) DO UPDATE SET reset_at = EXCLUDED.reset_at$$,
    '42501', NULL, 'B cannot reset a title in A''s name');
SELECT tests.act_as(NULL);
SELECT throws_ok($$SELECT count(*) FROM vimbo_progress_resets$$, '42501', NULL, 'anon reads no reset');
SELECT tests.act_as(:A);
SELECT is((SELECT count(*) FROM vimbo_progress WHERE media_key = 'serie:9')::int, 2, 'A''s progress is unchanged');
-- A deleted collection stays deleted whatever a later upsert carries.
SELECT lives_ok($$UPDATE vimbo_collections SET deleted = true WHERE id = 'col-a'$$, 'A deletes its collection');
SELECT lives_ok($$INSERT INTO vimbo_collections (id, user_id, name, sort_index, created_at, updated_at, deleted)
    VALUES ('col-a', '00000000-0000-4000-8000-00000000000a', 'Noël', 0, now(), now(), false)
    ON CONFLICT (id) DO UPDATE SET deleted = EXCLUDED.deleted, name = EXCLUDED.name$$,
    'another computer of A sends the collection again');
SELECT is((SELECT deleted FROM vimbo_collections WHERE id = 'col-a'), true, 'the collection stays deleted');
SELECT tests.act_as(NULL);
SELECT throws_ok($$SELECT count(*) FROM vimbo_progress$$, '42501', NULL, 'anon reads no sync table');
SELECT throws_ok($$SELECT count(*) FROM vimbo_progress_parts$$, '42501', NULL, 'anon reads no part''s progress');

-- History: one upsert carrying the same key twice is refused whole.
SELECT tests.act_as(:A);
SELECT throws_ok($$INSERT INTO vimbo_history (user_id, media_key, season, episode, played_at, position, duration,
    event) VALUES ('00000000-0000-4000-8000-00000000000a', 'serie:2', 1, 1, '2024-05-01T12:00:00Z', 10, 100, 'started'),
    ('00000000-0000-4000-8000-00000000000a', 'serie:2', 1, 1, '2024-05-01T12:00:00Z', 20, 100, 'started')
    ON CONFLICT (user_id, media_key, season, episode, played_at, event) DO UPDATE SET position = EXCLUDED.position$$,
    '21000', NULL, 'two history rows with one key in one upsert');
SELECT is((SELECT count(*) FROM vimbo_history)::int, 0, 'nothing of that upsert was kept');
SELECT throws_ok($$INSERT INTO vimbo_history (user_id, media_key, season, episode, played_at, position, duration,
    event) VALUES ('00000000-0000-4000-8000-00000000000a', 'x', 0, 0, now(), 0, 0, 'paused')$$,
    '23514', NULL, 'an unknown history event');

-- Crashes are only added; releases are read by everyone.
SELECT lives_ok($$INSERT INTO vimbo_crashes (user_id, signature, version, frames, occurred_at)
    VALUES ('00000000-0000-4000-8000-00000000000a', 'sig', '1.0', 'main', now())$$, 'A adds a crash digest');
SELECT throws_ok($$SELECT count(*) FROM vimbo_crashes$$, '42501', NULL, 'crash digests are not read back');
SELECT throws_ok($$INSERT INTO vimbo_releases (version, download_url, sha256) VALUES ('9.9', 'https://x',
    repeat('a', 64))$$, '42501', NULL, 'a program publishes no release');
SELECT tests.admin();
INSERT INTO vimbo_releases (version, download_url, sha256) VALUES ('1.2.0', 'https://example.org/v.zip', repeat('b', 64));
SELECT tests.act_as(NULL);
SELECT is((SELECT count(*) FROM vimbo_releases)::int, 1, 'anon reads the releases');

-- Profiles and handles.
SELECT tests.act_as(:A);
SELECT lives_ok($$INSERT INTO vimbo_profiles (user_id, handle) VALUES ('00000000-0000-4000-8000-00000000000a',
    'alice')$$, 'A claims a handle');
SELECT tests.act_as(:B);
SELECT throws_ok($$INSERT INTO vimbo_profiles (user_id, handle) VALUES ('00000000-0000-4000-8000-00000000000b',
    'alice')$$, '23505', NULL, 'a taken handle');
SELECT throws_ok($$INSERT INTO vimbo_profiles (user_id, handle) VALUES ('00000000-0000-4000-8000-00000000000b',
    'Bob')$$, '23514', NULL, 'a handle outside a-z, 0-9 and _');
SELECT throws_ok($$INSERT INTO vimbo_profiles (user_id, handle) VALUES ('00000000-0000-4000-8000-00000000000b',
    'bo')$$, '23514', NULL, 'a handle of two characters');
SELECT throws_ok($$INSERT INTO vimbo_profiles (user_id, handle, display_name)
    VALUES ('00000000-0000-4000-8000-00000000000b', 'bob', repeat('x', 61))$$, '23514', NULL, 'a display name too long');
SELECT throws_ok($$INSERT INTO vimbo_profiles (user_id, handle, avatar)
    VALUES ('00000000-0000-4000-8000-00000000000b', 'bob', repeat('A', 65537))$$, '23514', NULL,
    'an avatar past a thumbnail''s 65,536 characters');
SELECT throws_ok($$INSERT INTO vimbo_profiles (user_id, handle) VALUES ('00000000-0000-4000-8000-00000000000a',
    'bob')$$, '42501', NULL, 'B claims no handle for A');
SELECT lives_ok($$INSERT INTO vimbo_profiles (user_id, handle) VALUES ('00000000-0000-4000-8000-00000000000b',
    'bob')$$, 'B claims its own handle');
SELECT lives_ok($$UPDATE vimbo_profiles SET avatar = repeat('A', 65536) WHERE handle = 'bob'$$,
    'an avatar of 65,536 characters is kept');
SELECT throws_ok($$UPDATE vimbo_profiles SET avatar = repeat('é', 32769) WHERE handle = 'bob'$$, '23514', NULL,
    'as many bytes of other characters at most');
UPDATE vimbo_profiles SET avatar = NULL WHERE handle = 'bob';
SELECT is((SELECT count(*) FROM vimbo_profiles)::int, 2, 'a signed-in account reads every profile');
SELECT is((SELECT user_id FROM vimbo_profil('alice'))::text, '00000000-0000-4000-8000-00000000000a',
    'vimbo_profil finds a handle');
SELECT is(tests.affected($q$UPDATE vimbo_profiles SET display_name = 'pirate' WHERE handle = 'alice'$q$), 0, 'B changes nothing of A''s profile');
SELECT tests.act_as(:C);
INSERT INTO vimbo_profiles (user_id, handle) VALUES (:C, 'carol');
SELECT tests.act_as(NULL);
SELECT throws_ok($$SELECT count(*) FROM vimbo_profiles$$, '42501', NULL, 'anon reads no profile');
SELECT throws_ok($$SELECT vimbo_email_for_handle('alice')$$, '42501', NULL, 'anon cannot look up an address');
SELECT tests.act_as(:B);
SELECT throws_ok($$SELECT vimbo_email_for_handle('alice')$$, '42501', NULL, 'nor can a signed-in account');
SELECT tests.admin();
SET LOCAL ROLE service_role;
SELECT is(vimbo_email_for_handle('ALICE'), 'a@example.org', 'the handle sign-in function finds the address');
SELECT tests.admin();

-- The relays' count: the hour and the day of each relay and caller from its first call; refused
-- calls do not count; a caller's first call clears the callers whose day is over.
SELECT tests.act_as(NULL);
SELECT throws_ok($$SELECT vimbo_relay_call('tmdb', '192.0.2.1', 1, 0)$$, '42501', NULL, 'anon cannot count a call');
SELECT tests.act_as(:B);
SELECT throws_ok($$SELECT vimbo_relay_call('tmdb', '192.0.2.1', 1, 0)$$, '42501', NULL, 'nor can a signed-in account');
SELECT tests.admin();
INSERT INTO vimbo_relay_calls (relay, caller, hour_start, hour_calls, day_start, day_calls)
VALUES ('tmdb', '198.51.100.1', now() - interval '25 hours', 9, now() - interval '25 hours', 9),
    ('tmdb', '198.51.100.2', now() - interval '30 minutes', 9, now() - interval '25 hours', 9);
SET LOCAL ROLE service_role;
SELECT is(ARRAY[vimbo_relay_call('tmdb', '192.0.2.1', 2, 0), vimbo_relay_call('tmdb', '192.0.2.1', 2, 0),
        vimbo_relay_call('tmdb', '192.0.2.1', 2, 0), vimbo_relay_call('omdb', '192.0.2.1', 2, 0)],
    ARRAY[0, 0, 3600, 0], 'two calls in the hour, the third waits the hour out, the other relay counts apart');
SELECT throws_ok($$INSERT INTO vimbo_relay_calls (relay, caller, hour_start, day_start) VALUES ('tmdb', 'x', now(), now())$$,
    '42501', NULL, 'the service role writes the count through its function alone');
SELECT tests.admin();
SELECT is((SELECT array_agg(caller ORDER BY caller) FROM vimbo_relay_calls WHERE relay = 'tmdb'),
    ARRAY['192.0.2.1', '198.51.100.2'], 'a new caller cleared the one whose day and hour were over');
UPDATE vimbo_relay_calls SET hour_start = hour_start - interval '1 hour', day_start = day_start - interval '1 hour'
WHERE caller = '192.0.2.1';
SET LOCAL ROLE service_role;
SELECT is(ARRAY[vimbo_relay_call('tmdb', '192.0.2.1', 2, 3), vimbo_relay_call('tmdb', '192.0.2.1', 2, 3)],
    ARRAY[0, 23 * 3600], 'the next hour counts again, until the day''s figure is spent');
SELECT is(ARRAY[vimbo_relay_call('tmdb', '198.51.100.2', 9, 5), vimbo_relay_call('tmdb', '198.51.100.2', 9, 5)],
    ARRAY[1800, 1800], 'a spent hour left from a day that is over still holds');
SELECT tests.admin();
SELECT is((SELECT hour_calls || '/' || day_calls FROM vimbo_relay_calls WHERE relay = 'tmdb' AND caller = '192.0.2.1'),
    '1/3', 'refused calls are not counted');

-- The owner's handle: nobody's before the operator is named, then the operator's only.
SELECT tests.act_as(:A);
SELECT throws_ok($$UPDATE vimbo_profiles SET handle = 'vimbo' WHERE handle = 'alice'$$, '23505', NULL,
    'nobody takes the kept handle before the operator is named');
SELECT throws_ok($$SELECT count(*) FROM vimbo_reserved_handles$$, '42501', NULL, 'no account reads the kept handles');
SELECT throws_ok($$UPDATE vimbo_reserved_handles SET user_id = '00000000-0000-4000-8000-00000000000a'$$, '42501', NULL,
    'no account names itself the operator');
SELECT tests.admin();
UPDATE vimbo_reserved_handles SET user_id = :C WHERE handle = 'vimbo';
SELECT tests.act_as(:A);
SELECT throws_ok($$UPDATE vimbo_profiles SET handle = 'vimbo' WHERE handle = 'alice'$$, '23505', NULL,
    'another account''s claim answers as a taken handle');
SELECT tests.act_as(:B);
SELECT throws_ok($$INSERT INTO vimbo_profiles (user_id, handle) VALUES ('00000000-0000-4000-8000-00000000000b',
    'vimbo') ON CONFLICT (user_id) DO UPDATE SET handle = EXCLUDED.handle$$, '23505', NULL,
    'nor does an upsert of the own profile take it');
SELECT tests.act_as(:C);
SELECT lives_ok($$UPDATE vimbo_profiles SET handle = 'vimbo' WHERE user_id = '00000000-0000-4000-8000-00000000000c'$$,
    'the operator takes the kept handle');
SELECT is(tests.affected($q$UPDATE vimbo_profiles SET display_name = 'L''équipe' WHERE handle = 'vimbo'$q$), 1,
    'the operator changes its profile under it');
SELECT lives_ok($$UPDATE vimbo_profiles SET handle = 'carol' WHERE user_id = '00000000-0000-4000-8000-00000000000c'$$,
    'and may give it up');
SELECT tests.admin();

-- Friend links: only unpinned ones are added or removed by their owner.
SELECT tests.act_as(:A);
SELECT lives_ok($$INSERT INTO vimbo_friends (user_id, friend_id, pinned) VALUES ('00000000-0000-4000-8000-00000000000a',
    '00000000-0000-4000-8000-00000000000b', false)$$, 'A adds B');
SELECT throws_ok($$INSERT INTO vimbo_friends (user_id, friend_id, pinned) VALUES ('00000000-0000-4000-8000-00000000000a',
    '00000000-0000-4000-8000-00000000000c', true)$$, '42501', NULL, 'A adds no pinned link');
SELECT tests.admin();
INSERT INTO vimbo_friends (user_id, friend_id, pinned) VALUES (:A, :C, true);
SELECT tests.act_as(:A);
SELECT is(tests.affected($q$DELETE FROM vimbo_friends WHERE friend_id = '00000000-0000-4000-8000-00000000000c'
   $q$), 0, 'a pinned link stays');
SELECT throws_ok($$UPDATE vimbo_friends SET pinned = false$$, '42501', NULL, 'links are never changed in place');
SELECT tests.act_as(:B);
SELECT is((SELECT count(*) FROM vimbo_friends)::int, 0, 'B does not read A''s links');

-- Friends' favourites and activity go by links both ways: adding an account shows nothing of it
-- until it adds the caller back.
INSERT INTO vimbo_user_data (user_id, media_key, favorite, updated_at) VALUES (:B, 'film:7', true, now());
INSERT INTO vimbo_activity (user_id, display_name, title, is_public, updated_at) VALUES (:B, 'b', 'Film', true, now());
SELECT tests.act_as(:A);
SELECT is((SELECT count(*) FROM vimbo_friend_favorites())::int, 0, 'A added B: no favourite of B yet');
SELECT is((SELECT count(*) FROM vimbo_activity)::int, 0, 'nor its activity');
SELECT tests.act_as(:B);
INSERT INTO vimbo_friends (user_id, friend_id) VALUES (:B, :A);
SELECT tests.act_as(:A);
SELECT results_eq($$SELECT handle, media_key FROM vimbo_friend_favorites()$$,
    $$VALUES ('bob'::text, 'film:7'::text)$$, 'A reads the favourites of a friend both ways');
SELECT is((SELECT count(*) FROM vimbo_activity)::int, 1, 'A reads a friend''s public activity');
SELECT tests.act_as(:B);
UPDATE vimbo_activity SET is_public = false;
SELECT tests.act_as(:A);
SELECT is((SELECT count(*) FROM vimbo_activity)::int, 0, 'but not a row that is not public');
SELECT tests.act_as(:B);
UPDATE vimbo_activity SET is_public = true;
SELECT tests.act_as(:C);
SELECT is((SELECT count(*) FROM vimbo_activity)::int, 0, 'a stranger does not');
SELECT is((SELECT count(*) FROM vimbo_friend_favorites())::int, 0, 'nor the friend''s favourites');
-- When a title became a favourite is the server's moment, which friends' reads go by: a program's
-- own, sent with the row, counts for nothing; the row sent again keeps it; a title marked anew takes
-- the present.
SELECT tests.act_as(:B);
INSERT INTO vimbo_user_data (user_id, media_key, favorite, updated_at, favorite_since)
    VALUES (:B, 'film:8', true, 'infinity', 'infinity');
SELECT tests.admin();
CREATE TABLE tests.marked AS SELECT favorite_since AS first FROM vimbo_user_data WHERE media_key = 'film:8';
SELECT ok((SELECT first <= clock_timestamp() FROM tests.marked),
    'a favourite dated ''infinity'' by its program is dated by the server');
SELECT tests.act_as(:B);
INSERT INTO vimbo_user_data (user_id, media_key, favorite, updated_at, favorite_since)
    VALUES (:B, 'film:8', true, 'infinity', '2099-12-31 00:00:00+00')
    ON CONFLICT (user_id, media_key) DO UPDATE
    SET favorite = EXCLUDED.favorite, updated_at = EXCLUDED.updated_at, favorite_since = EXCLUDED.favorite_since;
SELECT tests.admin();
SELECT is((SELECT favorite_since FROM vimbo_user_data WHERE media_key = 'film:8'), (SELECT first FROM tests.marked),
    'sent again, it keeps its moment');
SELECT tests.act_as(:B);
UPDATE vimbo_user_data SET favorite = false WHERE media_key = 'film:8';
UPDATE vimbo_user_data SET favorite = true WHERE media_key = 'film:8';
SELECT tests.admin();
SELECT cmp_ok((SELECT favorite_since FROM vimbo_user_data WHERE media_key = 'film:8'), '>',
    (SELECT first FROM tests.marked), 'marked anew, it takes the present');
DELETE FROM vimbo_user_data WHERE media_key = 'film:8';

-- Watching together: the host's row, read by guests through vimbo_seance.
SELECT tests.act_as(:A);
SELECT lives_ok($$INSERT INTO vimbo_watch_sessions (id, host_id, host_name, media_key, title, position, duration,
    is_playing, updated_at) VALUES ('ABC234', '00000000-0000-4000-8000-00000000000a', 'a', 'film:1', 'Film', 0, 0,
    false, now())$$, 'A hosts a session');
SELECT tests.act_as(:B);
SELECT is((SELECT count(*) FROM vimbo_watch_sessions)::int, 0, 'B does not read the sessions table');
SELECT is((SELECT host_id FROM vimbo_seance('ABC234'))::text, '00000000-0000-4000-8000-00000000000a',
    'vimbo_seance answers B');
SELECT throws_ok($$INSERT INTO vimbo_watch_sessions (id, host_id, host_name, media_key, title, position, duration,
    is_playing, updated_at) VALUES ('ABC234', '00000000-0000-4000-8000-00000000000b', 'b', 'x', 'x', 0, 0, false, now())
    ON CONFLICT (id) DO UPDATE SET title = EXCLUDED.title$$, '42501', NULL, 'B cannot take over A''s session');
SELECT lives_ok($$INSERT INTO vimbo_watch_participants (session_id, user_id, display_name, last_seen)
    VALUES ('ABC234', '00000000-0000-4000-8000-00000000000b', 'b', now())
    ON CONFLICT (session_id, user_id) DO UPDATE SET last_seen = EXCLUDED.last_seen$$, 'B joins');
SELECT is((SELECT count(*) FROM vimbo_watch_participants)::int, 1, 'B reads the presences without recursion');
SELECT tests.act_as(:A);
SELECT is((SELECT count(*) FROM vimbo_watch_participants)::int, 1, 'the host reads its guests');
SELECT is(tests.affected($q$UPDATE vimbo_watch_participants SET display_name = 'pirate'$q$), 0,
    'the host changes no guest''s presence');
SELECT is(tests.affected($q$DELETE FROM vimbo_watch_participants$q$), 0, 'nor removes it');
SELECT throws_ok($$INSERT INTO vimbo_watch_participants (session_id, user_id, display_name, last_seen)
    VALUES ('ABC234', '00000000-0000-4000-8000-00000000000c', 'c', now())$$, '42501', NULL,
    'the host adds no presence in another''s name');
SELECT tests.act_as(:C);
SELECT is((SELECT count(*) FROM vimbo_watch_participants)::int, 0, 'a stranger reads no presence');
SELECT tests.act_as(NULL);
SELECT throws_ok($$SELECT * FROM vimbo_seance('ABC234')$$, '42501', NULL, 'vimbo_seance refuses anon');

-- Shared downloads: proposed by the host to a friend, each side writing its own columns.
SELECT tests.act_as(:A);
SELECT throws_ok($$INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES ('00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-00000000000b', 'f', 'F', 'magnet:?xt=1',
    now(), 'accepted')$$, '42501', NULL, 'a proposal starts pending');
SELECT tests.act_as(:C);
INSERT INTO vimbo_friends (user_id, friend_id) VALUES (:C, :B);
SELECT tests.act_as(:B);
SELECT throws_ok($$INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES ('00000000-0000-4000-8000-00000000000b', '00000000-0000-4000-8000-00000000000c', 'f', 'F', 'magnet:?xt=1',
    now(), 'pending')$$, '42501', NULL, 'only to an account one has added');
SELECT tests.act_as(:C);
SELECT throws_ok($$INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES ('00000000-0000-4000-8000-00000000000c', '00000000-0000-4000-8000-00000000000b', 'f', 'F', 'magnet:?xt=1',
    now(), 'pending')$$, '42501', NULL, 'not to an account that has not added the host back');
SELECT tests.act_as(:A);
INSERT INTO vimbo_shared_downloads (id, host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES ('5d000000-0000-4000-8000-000000000001', :A, :B, 'f', 'F', 'magnet:?xt=urn:btih:1', now(), 'pending');
SELECT tests.act_as(:C);
SELECT is((SELECT count(*) FROM vimbo_shared_downloads)::int, 0, 'a third account reads no shared download');
SELECT tests.act_as(:B);
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET magnet = 'magnet:?xt=urn:btih:evil'$$, '42501', NULL,
    'the guest cannot rewrite the magnet');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET host_progress = 0.5$$, '42501', NULL,
    'the guest cannot write the host''s progress');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET state = 'running'$$, '42501', NULL,
    'a pending proposal does not run');
SELECT lives_ok($$UPDATE vimbo_shared_downloads SET state = 'accepted', starts_at = now()$$, 'the guest accepts now');
SELECT lives_ok($$UPDATE vimbo_shared_downloads SET guest_progress = 0.25, guest_seen_at = now()$$,
    'the guest publishes its progress');
SELECT tests.act_as(:C);
SELECT is(tests.affected($q$UPDATE vimbo_shared_downloads SET state = 'running'$q$), 0, 'a third account reaches no shared download');
SELECT tests.act_as(:A);
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET guest_left = true$$, '42501', NULL,
    'the host cannot leave for the guest');
SELECT lives_ok($$UPDATE vimbo_shared_downloads SET state = 'running', host_progress = 0.5, host_seen_at = now()$$,
    'the host launches and publishes');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET state = 'pending'$$, '42501', NULL, 'no way back to pending');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET title = 'Autre'$$, '42501', NULL,
    'the host cannot rewrite its proposal either');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET starts_at = now() + interval '1 hour'$$, '42501', NULL,
    'the start moves only with an agreement');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET state = 'cancelled', host_left = true$$, '42501', NULL,
    'cancelled only once both have left');
SELECT lives_ok($$UPDATE vimbo_shared_downloads SET host_left = true$$, 'the host leaves');
SELECT tests.act_as(:B);
SELECT lives_ok($$UPDATE vimbo_shared_downloads SET guest_left = true, state = 'cancelled'$$,
    'the guest leaves second and cancels');
SELECT is((SELECT num_nonnulls(host_progress, guest_progress, host_seen_at, guest_seen_at)
        FROM vimbo_shared_downloads WHERE id = '5d000000-0000-4000-8000-000000000001'), 0,
    'which keeps neither side''s progress');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET guest_progress = 1$$, '42501', NULL,
    'a cancelled shared download is over');

-- Leaving is final: the side that left neither starts the download again nor launches it; the side
-- still in launches it.
SELECT tests.act_as(:A);
INSERT INTO vimbo_shared_downloads (id, host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES ('5d000000-0000-4000-8000-000000000003', :A, :B, 'l', 'L', 'magnet:?xt=urn:btih:4', now(), 'pending');
SELECT tests.act_as(:B);
UPDATE vimbo_shared_downloads SET state = 'accepted' WHERE id = '5d000000-0000-4000-8000-000000000003';
SELECT lives_ok($$UPDATE vimbo_shared_downloads SET guest_left = true WHERE id = '5d000000-0000-4000-8000-000000000003'$$,
    'the guest leaves an agreed download');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET state = 'accepted', starts_at = now() + interval '1 minute'
    WHERE id = '5d000000-0000-4000-8000-000000000003'$$, '42501', 'partage : quitté pour de bon',
    'the side that left does not start it again');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET state = 'running'
    WHERE id = '5d000000-0000-4000-8000-000000000003'$$, '42501', 'partage : quitté pour de bon',
    'nor launches it');
SELECT tests.act_as(:A);
SELECT lives_ok($$UPDATE vimbo_shared_downloads SET state = 'running' WHERE id = '5d000000-0000-4000-8000-000000000003'$$,
    'the side still in launches it');
SELECT lives_ok($$UPDATE vimbo_shared_downloads SET host_left = true, state = 'cancelled'
    WHERE id = '5d000000-0000-4000-8000-000000000003'$$, 'and cancels it, leaving second');

-- A declined proposal is over for both sides.
SELECT tests.act_as(:A);
INSERT INTO vimbo_shared_downloads (id, host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES ('5d000000-0000-4000-8000-000000000002', :A, :B, 'g', 'G', 'magnet:?xt=urn:btih:2', now(), 'pending');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET state = 'declined'
    WHERE id = '5d000000-0000-4000-8000-000000000002'$$, '42501', NULL, 'the host does not decline for the guest');
SELECT tests.act_as(:B);
SELECT lives_ok($$UPDATE vimbo_shared_downloads SET state = 'declined'
    WHERE id = '5d000000-0000-4000-8000-000000000002'$$, 'the guest declines');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET state = 'accepted'
    WHERE id = '5d000000-0000-4000-8000-000000000002'$$, '42501', NULL, 'a declined proposal stays declined');
SELECT throws_ok($$DELETE FROM vimbo_shared_downloads$$, '42501', NULL, 'no side deletes a shared download');

-- A host keeps at most 20 proposals waiting for one guest; each pair counts on its own, and an
-- answered proposal no longer counts.
SELECT tests.act_as(:A);
SELECT lives_ok($$INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    SELECT '00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-00000000000b', 'f', 'F' || n,
        'magnet:?xt=urn:btih:' || n, now(), 'pending' FROM generate_series(1, 20) n$$,
    'A proposes twenty downloads to B');
SELECT throws_ok($$INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES ('00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-00000000000b', 'f', 'F21',
    'magnet:?xt=urn:btih:21', now(), 'pending')$$, 'P0001',
    'partage : 20 propositions attendent déjà la réponse de cet ami', 'the twenty-first waiting proposal is refused');
SELECT lives_ok($$UPDATE vimbo_shared_downloads SET host_left = true WHERE title = 'F20'$$, 'A withdraws a proposal');
SELECT lives_ok($$INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES ('00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-00000000000b', 'f', 'F21',
    'magnet:?xt=urn:btih:21', now(), 'pending')$$, 'a withdrawn proposal frees its place');
SELECT throws_ok($$INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES ('00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-00000000000b', 'f', 'F22',
    'magnet:?xt=urn:btih:22', now(), 'pending')$$, 'P0001',
    'partage : 20 propositions attendent déjà la réponse de cet ami', 'and no more than its own');
SELECT tests.act_as(:B);
INSERT INTO vimbo_friends (user_id, friend_id) VALUES (:B, :C);
UPDATE vimbo_shared_downloads SET state = 'accepted' WHERE title = 'F1';
SELECT tests.act_as(:C);
SELECT lives_ok($$INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES ('00000000-0000-4000-8000-00000000000c', '00000000-0000-4000-8000-00000000000b', 'h', 'H',
    'magnet:?xt=urn:btih:3', now(), 'pending')$$, 'another host''s proposals count apart');
SELECT tests.act_as(:A);
SELECT lives_ok($$INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES ('00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-00000000000b', 'f', 'F21',
    'magnet:?xt=urn:btih:21', now(), 'pending')$$, 'an accepted proposal frees its place');

-- The guest declines every waiting proposal of one host at once.
SELECT tests.act_as(:B);
SELECT is(tests.affected($q$UPDATE vimbo_shared_downloads SET state = 'declined'
    WHERE host_id = '00000000-0000-4000-8000-00000000000a' AND guest_id = '00000000-0000-4000-8000-00000000000b'
    AND state = 'pending'$q$), 20, 'B declines all of A''s waiting proposals in one update, the withdrawn one over already');
SELECT results_eq($$SELECT host_id::text, state FROM vimbo_shared_downloads WHERE state IN ('pending', 'accepted')
    ORDER BY host_id$$, $$VALUES ('00000000-0000-4000-8000-00000000000a', 'accepted'),
    ('00000000-0000-4000-8000-00000000000c', 'pending')$$, 'the accepted one and another host''s proposal stay');

-- A friendship that ends declines the proposals still waiting between the two, both ways, whoever
-- removed whom, and cancels what was agreed; a renewed friendship finds none of them back.
SELECT tests.act_as(:A);
INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES (:A, :B, 'f', 'F22', 'magnet:?xt=urn:btih:22', now(), 'pending');
SELECT tests.act_as(:B);
INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES (:B, :A, 'b', 'B1', 'magnet:?xt=urn:btih:23', now(), 'pending');
SELECT is((SELECT count(*) FROM vimbo_shared_downloads WHERE title = 'F22')::int, 1, 'B reads a friend''s proposal');
DELETE FROM vimbo_friends WHERE friend_id = :A;
SELECT is((SELECT state FROM vimbo_shared_downloads WHERE title = 'F22'), 'declined',
    'once B removed A, A''s proposal no longer waits for B');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET state = 'accepted' WHERE title = 'F22'$$, '42501',
    'partage : terminé', 'nor is it accepted');
SELECT is((SELECT state FROM vimbo_shared_downloads WHERE title = 'F1'), 'cancelled',
    'nor does the agreed one go on');
SELECT tests.act_as(:A);
SELECT results_eq($$SELECT title, state FROM vimbo_shared_downloads WHERE title IN ('F22', 'B1') ORDER BY title$$,
    $$VALUES ('B1', 'declined'), ('F22', 'declined')$$, 'what waited between them ended declined, both ways');
SELECT tests.act_as(:B);
INSERT INTO vimbo_friends (user_id, friend_id) VALUES (:B, :A);
SELECT is((SELECT count(*) FROM vimbo_shared_downloads WHERE state = 'pending' AND host_id = :A)::int, 0,
    'friends again, B finds none of them waiting');

-- An agreement ends with the friendship whatever its state and whoever removed whom: neither side
-- reads it among its agreements, launches it or writes its progress any more, so neither reads the
-- other's progress past that moment; friends again, they find none of it back. E and F are friends
-- both ways, each hosting an agreement, E one it has launched.
\set E '''00000000-0000-4000-8000-00000000000e'''
\set F '''00000000-0000-4000-8000-00000000000f'''
SELECT tests.admin();
INSERT INTO vimbo_profiles (user_id, handle) VALUES (:E, 'eve'), (:F, 'fred');
CREATE FUNCTION tests.befriend(a uuid, b uuid) RETURNS void LANGUAGE sql AS $$
    INSERT INTO vimbo_friends (user_id, friend_id) VALUES (a, b), (b, a) ON CONFLICT DO NOTHING
$$;
-- Proposed by the host, accepted by the guest, launched by the host if asked; each side's progress
-- written.
CREATE FUNCTION tests.agree(host uuid, guest uuid, label text, launched boolean) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM tests.act_as(host);
    INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
        VALUES (host, guest, 'e', label, 'magnet:?xt=urn:btih:' || md5(label), now(), 'pending');
    PERFORM tests.act_as(guest);
    UPDATE vimbo_shared_downloads SET state = 'accepted', guest_progress = 0.1 WHERE title = label;
    PERFORM tests.act_as(host);
    UPDATE vimbo_shared_downloads SET state = CASE WHEN launched THEN 'running' ELSE state END, host_progress = 0.2
    WHERE title = label;
    PERFORM tests.admin();
END
$$;
-- The titles starting with `prefix` among what `who` reads of its agreements.
CREATE FUNCTION tests.agreed(who uuid, prefix text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    titles text;
BEGIN
    PERFORM tests.act_as(who);
    SELECT coalesce(string_agg(title, ',' ORDER BY title), '') INTO titles FROM vimbo_agreed_shared_downloads()
    WHERE starts_with(title, prefix);
    PERFORM tests.admin();
    RETURN titles;
END
$$;
-- Three agreements between E and F, then `remover` removes `removed`: what F and E read of them
-- just before.
CREATE FUNCTION tests.ended(prefix text, remover uuid, removed uuid) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    e uuid := '00000000-0000-4000-8000-00000000000e';
    f uuid := '00000000-0000-4000-8000-00000000000f';
    before text;
BEGIN
    PERFORM tests.befriend(e, f);
    PERFORM tests.agree(e, f, prefix || ' accord', false);
    PERFORM tests.agree(e, f, prefix || ' lancé', true);
    PERFORM tests.agree(f, e, prefix || ' retour', false);
    before := tests.agreed(f, prefix) || ' | ' || tests.agreed(e, prefix);
    PERFORM tests.act_as(remover);
    DELETE FROM vimbo_friends WHERE friend_id = removed;
    PERFORM tests.admin();
    RETURN before;
END
$$;
-- `who` writes its own progress on the row, whichever side it is.
CREATE FUNCTION tests.progress(who uuid, label text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM tests.act_as(who);
    UPDATE vimbo_shared_downloads
    SET host_progress = CASE WHEN host_id = who THEN 0.9 ELSE host_progress END,
        guest_progress = CASE WHEN guest_id = who THEN 0.9 ELSE guest_progress END
    WHERE title = label;
    PERFORM tests.admin();
END
$$;
CREATE FUNCTION tests.run_as(who uuid, statement text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM tests.act_as(who);
    EXECUTE statement;
    PERFORM tests.admin();
END
$$;
CREATE TABLE tests.endings (prefix text, remover uuid, removed uuid);
INSERT INTO tests.endings VALUES ('hôte retiré', :F, :E), ('invité retiré', :E, :F);
SELECT is(tests.ended(prefix, remover, removed),
    format('%1$s accord,%1$s lancé,%1$s retour | %1$s accord,%1$s lancé,%1$s retour', prefix),
    prefix || ': friends, each side reads the three') FROM tests.endings ORDER BY prefix;
SELECT is(tests.agreed(:F, prefix) || ' | ' || tests.agreed(:E, prefix), ' | ',
    prefix || ': then neither reads any') FROM tests.endings ORDER BY prefix;
SELECT is((SELECT string_agg(DISTINCT state, ',') FROM vimbo_shared_downloads WHERE starts_with(title, prefix)),
    'cancelled', prefix || ': each ended cancelled') FROM tests.endings ORDER BY prefix;
-- What `who` reads of the rows starting with `prefix`, straight from the table.
CREATE FUNCTION tests.progress_read(who uuid, prefix text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    seen text;
BEGIN
    PERFORM tests.act_as(who);
    SELECT count(*) || ' rows, ' || count(*) FILTER (
            WHERE num_nonnulls(host_progress, guest_progress, host_seen_at, guest_seen_at) > 0) || ' with progress'
    INTO seen FROM vimbo_shared_downloads WHERE starts_with(title, prefix);
    PERFORM tests.admin();
    RETURN seen;
END
$$;
SELECT is(tests.progress_read(who, prefix), '3 rows, 0 with progress',
    format('%s: %s reads the rows ended, without the progress either side had', prefix,
        CASE WHEN who = :E THEN 'the host' ELSE 'the guest' END))
FROM tests.endings CROSS JOIN (VALUES (:E::uuid), (:F::uuid)) w(who) ORDER BY prefix, who;
SELECT throws_ok(format('SELECT tests.progress(%L, %L)', who, prefix || ' lancé'), '42501', 'partage : terminé',
    format('%s: %s writes no more progress', prefix, CASE WHEN who = :E THEN 'the host' ELSE 'the guest' END))
FROM tests.endings CROSS JOIN (VALUES (:E::uuid), (:F::uuid)) w(who) ORDER BY prefix, who;
SELECT throws_ok(format('SELECT tests.run_as(%L, %L)', :E,
        format('UPDATE vimbo_shared_downloads SET state = %L WHERE title = %L', 'running', prefix || ' accord')),
    '42501', 'partage : terminé', prefix || ': nor does the host launch it')
FROM tests.endings ORDER BY prefix;
SELECT tests.admin();
SELECT tests.befriend(:E, :F);
SELECT is(tests.agreed(:F, 'h') || tests.agreed(:F, 'i') || tests.agreed(:E, 'h') || tests.agreed(:E, 'i'), '',
    'friends again, neither finds any of them back');

-- Each side reads at most 100 agreements under way with one other account, both ways together: past
-- them a proposal and an acceptance are refused, until the full side leaves one. E and F have 99.
INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    SELECT CASE WHEN n % 2 = 0 THEN :E ELSE :F END::uuid, CASE WHEN n % 2 = 0 THEN :F ELSE :E END::uuid, 'p',
        'Pile' || n, 'magnet:?xt=urn:btih:p' || n, now(), CASE WHEN n % 3 = 0 THEN 'running' ELSE 'accepted' END
    FROM generate_series(1, 99) n;
CREATE FUNCTION tests.propose_to(host uuid, guest uuid, label text) RETURNS void LANGUAGE sql AS $$
    SELECT tests.run_as(host, format('INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, '
        'starts_at, state) VALUES (%L, %L, %L, %L, %L, now(), %L)', host, guest, 'p', label,
        'magnet:?xt=urn:btih:' || md5(label), 'pending'))
$$;
SELECT lives_ok(format('SELECT tests.propose_to(%L, %L, %L)', :E, :F, 'Cent'), 'E proposes with 99 under way');
SELECT lives_ok(format('SELECT tests.run_as(%L, %L)', :F,
    'UPDATE vimbo_shared_downloads SET state = ''accepted'' WHERE title = ''Cent'''), 'F accepts the hundredth');
SELECT throws_ok(format('SELECT tests.propose_to(%L, %L, %L)', host, guest, 'Cent un'), 'P0001',
    'partage : 100 téléchargements à deux sont déjà en cours entre ces deux comptes', label)
FROM (VALUES (:E::uuid, :F::uuid, 'the next proposal is refused'), (:F, :E, 'the other way too')) c(host, guest, label);
SELECT tests.admin();
INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES (:E, :F, 'p', 'Attendu', 'magnet:?xt=urn:btih:attendu', now(), 'pending');
CREATE FUNCTION tests.accept_waiting() RETURNS void LANGUAGE sql AS $$
    SELECT tests.run_as('00000000-0000-4000-8000-00000000000f',
        'UPDATE vimbo_shared_downloads SET state = ''accepted'' WHERE title = ''Attendu''')
$$;
SELECT throws_ok('SELECT tests.accept_waiting()', 'P0001',
    'partage : 100 téléchargements à deux sont déjà en cours entre ces deux comptes', 'a waiting one is not accepted');
SELECT lives_ok(format('SELECT tests.run_as(%L, %L)', :F,
    'UPDATE vimbo_shared_downloads SET guest_left = true WHERE title = ''Pile2'''), 'F leaves one');
SELECT throws_ok('SELECT tests.accept_waiting()', 'P0001',
    'partage : 100 téléchargements à deux sont déjà en cours entre ces deux comptes',
    'which E still reads among its hundred');
SELECT lives_ok(format('SELECT tests.run_as(%L, %L)', :E,
    'UPDATE vimbo_shared_downloads SET host_left = true WHERE title = ''Pile4'''), 'E leaves another');
SELECT lives_ok('SELECT tests.accept_waiting()', 'each side has room for one: F accepts');
SELECT tests.admin();

-- A proposal either side leaves is over, so the cap counts every proposal still waiting: a host that
-- leaves its proposals to propose again, in whatever order, keeps at most 20 waiting for one guest,
-- and declining them all or ending the friendship touches no more than those.
SELECT tests.admin();
CREATE FUNCTION tests.propose(title_prefix text, first integer, last integer) RETURNS void LANGUAGE sql AS $$
    INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    SELECT '00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-00000000000b', 'w', title_prefix || n,
        'magnet:?xt=urn:btih:' || n, now(), 'pending' FROM generate_series(first, last) n
$$;
SELECT tests.act_as(:A);
SELECT lives_ok($$SELECT tests.propose('W', 1, 20)$$, 'A proposes twenty downloads to B');
SELECT is(tests.affected($q$UPDATE vimbo_shared_downloads SET host_left = true WHERE title LIKE 'W%'$q$), 20,
    'A leaves all twenty');
SELECT is((SELECT array_agg(DISTINCT state) FROM vimbo_shared_downloads WHERE title LIKE 'W%'), ARRAY['cancelled'],
    'each proposal left is over');
SELECT lives_ok($$SELECT tests.propose('X', 1, 19)$$, 'A proposes nineteen more');
SELECT tests.act_as(:B);
SELECT lives_ok($$UPDATE vimbo_shared_downloads SET guest_left = true WHERE title = 'X1'$$,
    'B leaves one rather than declining it');
SELECT is((SELECT state FROM vimbo_shared_downloads WHERE title = 'X1'), 'cancelled', 'which is over too');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET state = 'accepted' WHERE title = 'X1'$$, '42501',
    'partage : terminé', 'and is not accepted afterwards');
SELECT tests.act_as(:A);
SELECT lives_ok($$SELECT tests.propose('X', 20, 21)$$, 'A fills the places left');
SELECT throws_ok($$SELECT tests.propose('X', 22, 22)$$, 'P0001',
    'partage : 20 propositions attendent déjà la réponse de cet ami', 'and not one past them');
SELECT throws_ok($$UPDATE vimbo_shared_downloads SET host_left = NULL WHERE title = 'W1'$$, '42501',
    'partage : terminé', 'a proposal left does not come back');
SELECT is((SELECT count(*) FROM vimbo_shared_downloads WHERE host_id = :A AND guest_id = :B AND state = 'pending')::int,
    20, 'twenty wait for B, never more');
SELECT tests.act_as(:B);
SELECT is(tests.affected($q$UPDATE vimbo_shared_downloads SET state = 'declined'
    WHERE host_id = '00000000-0000-4000-8000-00000000000a' AND guest_id = '00000000-0000-4000-8000-00000000000b'
    AND state = 'pending'$q$), 20, 'declining them all touches twenty rows');
SELECT tests.act_as(:A);
SELECT lives_ok($$SELECT tests.propose('Y', 1, 20)$$, 'A proposes twenty again');
SELECT lives_ok($$UPDATE vimbo_shared_downloads SET host_left = true WHERE title = 'Y1'$$, 'leaves one');
SELECT lives_ok($$SELECT tests.propose('Y', 21, 21)$$, 'and takes its place');
SELECT tests.act_as(:B);
DELETE FROM vimbo_friends WHERE friend_id = :A;
SELECT results_eq($$SELECT state, count(*)::int FROM vimbo_shared_downloads WHERE title LIKE 'Y%' GROUP BY state
    ORDER BY state$$, $$VALUES ('cancelled'::text, 1), ('declined', 20)$$,
    'B removing A ends the twenty still waiting');
INSERT INTO vimbo_friends (user_id, friend_id) VALUES (:B, :A);

-- A proposal starts within eight days, and an agreement moves the start to the present hour only: a
-- side cannot send a start years ahead, above every other agreement of the other side.
SELECT tests.act_as(:A);
SELECT throws_ok($$INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES ('00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-00000000000b', 'z', 'Z1',
    'magnet:?xt=urn:btih:z1', now() + interval '9 days', 'pending')$$, '42501',
    'partage : un rendez-vous se fixe dans les huit jours', 'a proposal nine days ahead is refused');
SELECT lives_ok($$INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES ('00000000-0000-4000-8000-00000000000a', '00000000-0000-4000-8000-00000000000b', 'z', 'Z1',
    'magnet:?xt=urn:btih:z1', now() + interval '7 days', 'pending')$$, 'a proposal a week ahead is not');
SELECT tests.admin();
CREATE FUNCTION tests.move_to(start text) RETURNS void LANGUAGE sql AS $$
    UPDATE vimbo_shared_downloads SET state = 'accepted', starts_at = start::timestamptz WHERE title = 'Z1'
$$;
SELECT tests.act_as(:B);
SELECT throws_ok(format('SELECT tests.move_to(%L)', start), '42501', 'partage : une heure convenue est l''heure présente',
    'B accepts it for ' || label)
FROM (VALUES ('the year 9000', '9000-01-01 00:00:00+00'), ('infinity', 'infinity'),
    ('two hours from now', (now() + interval '2 hours')::text),
    ('two hours ago', (now() - interval '2 hours')::text)) m(label, start);
SELECT lives_ok(format('SELECT tests.move_to(%L)', now() + interval '59 minutes'), 'B accepts it for the hour to come');
SELECT tests.act_as(:A);
SELECT throws_ok(format('SELECT tests.move_to(%L)', start), '42501', 'partage : une heure convenue est l''heure présente',
    'A starts it ' || label)
FROM (VALUES ('61 minutes from now', (now() + interval '61 minutes')::text),
    ('61 minutes ago', (now() - interval '61 minutes')::text)) m(label, start);
SELECT lives_ok(format('SELECT tests.move_to(%L)', now()), 'A starts it now');
SELECT tests.admin();

-- Each side reads its agreed rows through vimbo_agreed_shared_downloads: latest start first, at most
-- 20 shared with any one other account and 100 in all, so that one friend's rows, however many and
-- however late, leave an agreement with another in the read.
INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    SELECT :A, :B, 'a', 'Tard' || n, 'magnet:?xt=urn:btih:t' || n, now() + n * interval '1 minute', 'accepted'
    FROM generate_series(1, 30) n;
INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES (:C, :B, 'c', 'Autre', 'magnet:?xt=urn:btih:c1', now() - interval '1 day', 'accepted');
SELECT tests.act_as(:B);
SELECT results_eq($$SELECT title FROM vimbo_agreed_shared_downloads()
    WHERE host_id = '00000000-0000-4000-8000-00000000000a' ORDER BY starts_at DESC LIMIT 3$$,
    $$VALUES ('Tard30'), ('Tard29'), ('Tard28')$$, 'B reads A''s latest starts first');
SELECT is((SELECT count(*) FROM vimbo_agreed_shared_downloads() WHERE host_id = :A)::int, 20,
    'and twenty of them');
SELECT is((SELECT count(*) FROM vimbo_agreed_shared_downloads() WHERE title = 'Autre')::int, 1,
    'C''s agreement, which starts before all of them, is read beside them');
SELECT tests.admin();
INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state, guest_left)
    SELECT ('00000000-0000-4000-8000-0000000001' || lpad((n % 5 + 1)::text, 2, '0'))::uuid, :B, 'm', 'Ami' || n,
        'magnet:?xt=urn:btih:m' || n, now() + interval '1 hour', 'running', n > 100
    FROM generate_series(1, 125) n;
SELECT tests.act_as(:B);
SELECT is((SELECT count(*) FROM vimbo_agreed_shared_downloads())::int, 100, 'a read holds 100 rows at most');
SELECT is((SELECT count(*) FROM vimbo_agreed_shared_downloads() WHERE guest_left)::int, 0,
    'none of those B left');
SELECT is((SELECT array_agg(n ORDER BY n) FROM (SELECT count(*)::int n FROM vimbo_agreed_shared_downloads()
        GROUP BY host_id) shares), ARRAY[1, 16, 16, 16, 17, 17, 17],
    'shared out between the friends, the latest to start first at an equal share');
SELECT tests.act_as(:C);
SELECT is((SELECT array_agg(title) FROM vimbo_agreed_shared_downloads()), ARRAY['Autre'],
    'C reads only its own agreement with B');
SELECT tests.act_as(NULL);
SELECT throws_ok($$SELECT count(*) FROM vimbo_agreed_shared_downloads()$$, '42501', NULL, 'anon reads none');

-- Every text one account writes for others has a bound in characters (not bytes: each 'é' takes
-- two): at the bound a row passes, one past it the check refuses it.
SELECT tests.admin();
CREATE TABLE tests.bounds (target name, col name, bound integer);
INSERT INTO tests.bounds VALUES
    ('vimbo_activity', 'display_name', 100), ('vimbo_activity', 'media_key', 200), ('vimbo_activity', 'title', 500),
    ('vimbo_activity', 'poster_url', 2048), ('vimbo_activity', 'detail', 500),
    ('vimbo_watch_sessions', 'host_name', 100), ('vimbo_watch_sessions', 'media_key', 200),
    ('vimbo_watch_sessions', 'title', 500), ('vimbo_watch_sessions', 'poster_url', 2048),
    ('vimbo_watch_participants', 'display_name', 100),
    ('vimbo_shared_downloads', 'media_key', 200), ('vimbo_shared_downloads', 'title', 500),
    ('vimbo_shared_downloads', 'poster_url', 2048), ('vimbo_shared_downloads', 'magnet', 8192),
    ('vimbo_shared_downloads', 'source', 200),
    ('vimbo_user_data', 'media_key', 200), ('vimbo_user_data', 'comment', 20000), ('vimbo_collections', 'name', 200),
    ('vimbo_crashes', 'signature', 64), ('vimbo_crashes', 'version', 64), ('vimbo_crashes', 'arch', 64),
    ('vimbo_crashes', 'os_version', 256), ('vimbo_crashes', 'exception', 64);
SELECT lives_ok(format('UPDATE %I SET %I = repeat(''é'', %s)', target, col, bound),
    format('%s.%s holds %s characters', target, col, bound)) FROM tests.bounds ORDER BY target, col;
SELECT throws_ok(format('UPDATE %I SET %I = repeat(''é'', %s)', target, col, bound + 1), '23514', NULL,
    format('%s.%s refuses %s characters', target, col, bound + 1)) FROM tests.bounds ORDER BY target, col;
SELECT is(ARRAY(SELECT c.relname || '.' || a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid
        WHERE c.relname IN ('vimbo_activity', 'vimbo_watch_sessions', 'vimbo_watch_participants',
            'vimbo_shared_downloads', 'vimbo_crashes', 'vimbo_profiles')
            AND a.atttypid = 'text'::regtype AND a.attnum > 0 AND NOT a.attisdropped
            AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype IN ('c', 'f')
                AND a.attnum = ANY (k.conkey))
        ORDER BY 1), '{}'::text[], 'no text another account reads is left without a check or a reference');

-- Every moment one account writes for others lies between 1970 and 2100, which every program reads:
-- 'infinity', a year of five digits or a date before Christ would make the list holding it unreadable.
CREATE TABLE tests.moments (target name, col name);
INSERT INTO tests.moments VALUES ('vimbo_profiles', 'last_seen_at'), ('vimbo_activity', 'updated_at'),
    ('vimbo_watch_sessions', 'updated_at'), ('vimbo_watch_participants', 'last_seen'),
    ('vimbo_shared_downloads', 'starts_at'), ('vimbo_shared_downloads', 'host_seen_at'),
    ('vimbo_shared_downloads', 'guest_seen_at'), ('vimbo_shared_downloads', 'created_at');
SELECT lives_ok(format('UPDATE %I SET %I = %L', target, col, moment), format('%s.%s holds %s', target, col, moment))
FROM tests.moments CROSS JOIN (VALUES ('1970-01-01 00:00:00+00'), ('2100-01-01 00:00:00+00')) m(moment)
ORDER BY target, col, moment;
SELECT throws_ok(format('UPDATE %I SET %I = %L', target, col, moment), '23514', NULL,
    format('%s.%s refuses %s', target, col, moment))
FROM tests.moments CROSS JOIN (VALUES ('infinity'), ('-infinity'), ('10000-01-01 00:00:00+00'),
    ('0044-03-15 00:00:00+00 BC'), ('1969-12-31 23:59:59+00'), ('2100-01-01 00:00:01+00')) m(moment)
ORDER BY target, col, moment;
SELECT is(ARRAY(SELECT c.relname || '.' || a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid
        WHERE c.relname IN ('vimbo_activity', 'vimbo_watch_sessions', 'vimbo_watch_participants',
            'vimbo_shared_downloads', 'vimbo_profiles')
            AND a.atttypid = 'timestamptz'::regtype AND a.attnum > 0 AND NOT a.attisdropped
            AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype = 'c'
                AND a.attnum = ANY (k.conkey))
        ORDER BY 1), '{}'::text[], 'no moment another account reads is left without a check');

-- A session's place and length are seconds that every guest reads as numbers: 'NaN' and the
-- infinities, which JSON cannot carry, are refused with every value outside 0 to 10 million.
SELECT lives_ok(format('UPDATE vimbo_watch_sessions SET %I = %L', col, amount),
    format('vimbo_watch_sessions.%s holds %s', col, amount))
FROM (VALUES ('position'), ('duration')) c(col) CROSS JOIN (VALUES ('0'), ('10000000')) a(amount)
ORDER BY col, amount;
SELECT throws_ok(format('UPDATE vimbo_watch_sessions SET %I = %L', col, amount), '23514', NULL,
    format('vimbo_watch_sessions.%s refuses %s', col, amount))
FROM (VALUES ('position'), ('duration')) c(col)
    CROSS JOIN (VALUES ('NaN'), ('Infinity'), ('-Infinity'), ('-1'), ('10000000.5')) a(amount)
ORDER BY col, amount;

-- Every list read across accounts gives each other account a share, and the whole a bound below
-- the 1,000 rows at which a hosted REST layer cuts an answer: one friend's rows, or a few friends'
-- together, hide no other friend's. D reads; its friends both ways are A, B and twelve more.
\set D '''00000000-0000-4000-8000-00000000000d'''
CREATE FUNCTION tests.account(n integer) RETURNS uuid LANGUAGE sql AS $$
    SELECT ('00000000-0000-4000-8000-0000000002' || lpad(n::text, 2, '0'))::uuid
$$;
INSERT INTO vimbo_profiles (user_id, handle) VALUES (:D, 'dora');
INSERT INTO vimbo_profiles (user_id, handle) SELECT tests.account(n), 'ami' || lpad(n::text, 2, '0')
    FROM generate_series(1, 12) n;
INSERT INTO vimbo_friends (user_id, friend_id) SELECT :D, other FROM unnest(ARRAY[:A, :B]::uuid[]) other;
INSERT INTO vimbo_friends (user_id, friend_id) SELECT other, :D FROM unnest(ARRAY[:A, :B]::uuid[]) other;
INSERT INTO vimbo_user_data (user_id, media_key, favorite, updated_at)
    SELECT :A, 'film:' || n, true, now() - n * interval '1 second' FROM generate_series(1001, 1, -1) n;
SELECT tests.act_as(:D);
SELECT is((SELECT count(*) FROM (SELECT handle FROM vimbo_friend_favorites() LIMIT 1000) firsts
        WHERE handle = 'bob')::int, 1,
    'a friend''s one favourite is read beside another''s 1,001, within the first 1,000 rows');
SELECT results_eq($$SELECT media_key, count(*) OVER ()::int FROM vimbo_friend_favorites() WHERE handle = 'alice'
    LIMIT 2$$, $$VALUES ('film:1', 40), ('film:2', 40)$$, 'of those, the 40 marked last, latest first');
SELECT tests.admin();
INSERT INTO vimbo_friends (user_id, friend_id)
    SELECT :D, tests.account(n) FROM generate_series(1, 12) n
    UNION ALL SELECT tests.account(n), :D FROM generate_series(1, 12) n;
INSERT INTO vimbo_user_data (user_id, media_key, favorite, updated_at)
    SELECT tests.account(friend), 'serie:' || n, true, now() FROM generate_series(1, 12) friend, generate_series(1, 41) n;
SELECT tests.act_as(:D);
SELECT is((SELECT count(*) || ' in all, ' || count(DISTINCT handle) || ' friends'
        FROM vimbo_friend_favorites()), '400 in all, 14 friends',
    'fourteen friends'' favourites hold 400 rows, every friend''s among them');

-- A thousand friends more, both ways, each with one favourite its program dated 2099 or 'infinity'.
-- D reads the profiles of all the accounts it added by pages between two ids, 100 at most each,
-- whatever their number and their avatars; past 400 friends with favourites, the one that marked a
-- title last is read, whatever its handle and the others' dates.
SELECT tests.admin();
CREATE FUNCTION tests.crowd(n integer) RETURNS uuid LANGUAGE sql AS $$
    SELECT ('00000000-0000-4000-8000-' || lpad(to_hex(3145728 + n), 12, '0'))::uuid
$$;
INSERT INTO vimbo_profiles (user_id, handle) SELECT tests.crowd(n), 'foule' || lpad(n::text, 4, '0')
    FROM generate_series(1, 1000) n;
INSERT INTO vimbo_friends (user_id, friend_id)
    SELECT :D, tests.crowd(n) FROM generate_series(1, 1000) n
    UNION ALL SELECT tests.crowd(n), :D FROM generate_series(1, 1000) n;
INSERT INTO vimbo_friends (user_id, friend_id, pinned) VALUES (:D, :C, true);
INSERT INTO vimbo_user_data (user_id, media_key, favorite, updated_at)
    SELECT tests.crowd(n), 'film:' || n, true, CASE WHEN n % 2 = 0 THEN '2099-12-31 00:00:00+00' ELSE 'infinity' END::timestamptz
    FROM generate_series(1, 1000) n;
INSERT INTO vimbo_user_data (user_id, media_key, favorite, updated_at)
    VALUES (tests.crowd(1000), 'film:marque', true, now());
-- Every page of 100 of D's links, by id, as the program asks for them.
CREATE FUNCTION tests.pages(who uuid) RETURNS TABLE (first_id uuid, last_id uuid) LANGUAGE sql AS $$
    SELECT (array_agg(friend_id ORDER BY friend_id))[1], (array_agg(friend_id ORDER BY friend_id DESC))[1] FROM (
        SELECT friend_id, (row_number() OVER (ORDER BY friend_id) - 1) / 100 AS page FROM vimbo_friends
        WHERE user_id = who) paged
    GROUP BY page
$$;
CREATE TABLE tests.d_pages AS SELECT * FROM tests.pages(:D);
GRANT SELECT ON tests.d_pages TO authenticated;
SELECT tests.act_as(:D);
SELECT is((SELECT count(*) || ' pages, ' || sum(n) || ' profiles, ' || max(n) || ' at most each' FROM (
        SELECT (SELECT count(*) FROM vimbo_friend_profiles(first_id, last_id)) n FROM tests.d_pages) read),
    '11 pages, 1015 profiles, 100 at most each', 'D reads its 1,015 friends'' profiles in 11 pages');
SELECT is((SELECT count(DISTINCT user_id) FROM tests.d_pages, vimbo_friend_profiles(first_id, last_id))::int, 1015,
    'each friend once');
SELECT is((SELECT count(*) FROM vimbo_friend_profiles('00000000-0000-0000-0000-000000000000',
        'ffffffff-ffff-ffff-ffff-ffffffffffff'))::int, 100, 'a page whose bounds hold every friend holds 100');
SELECT is((SELECT count(*) FROM vimbo_friend_favorites() WHERE handle = 'foule1000' AND media_key = 'film:marque')::int,
    1, 'past 400 friends whose favourites are dated 2099 and ''infinity'', the one that marks a title now is read');
SELECT tests.admin();
UPDATE vimbo_profiles SET avatar = repeat(chr(1), 65536), display_name = repeat(chr(2), 60),
    app_version = repeat(chr(3), 40)
WHERE user_id IN (SELECT friend_id FROM vimbo_friends WHERE user_id = :D ORDER BY friend_id LIMIT 100);
SELECT tests.act_as(:D);
SELECT cmp_ok((SELECT octet_length((SELECT coalesce(json_agg(r), '[]') FROM vimbo_friend_profiles(first_id, last_id)
        r)::text) FROM tests.d_pages ORDER BY first_id LIMIT 1), '<', 64 * 1024 * 1024,
    'a page of profiles whose every text is at its bound, of characters JSON writes in 6 bytes, holds in 64 MiB');
SELECT tests.act_as(:C);
SELECT is(ARRAY(SELECT handle FROM vimbo_friend_profiles('00000000-0000-0000-0000-000000000000',
        'ffffffff-ffff-ffff-ffff-ffffffffffff')), ARRAY['bob'], 'C reads only the profiles it added');
SELECT tests.act_as(NULL);
SELECT throws_ok($$SELECT count(*) FROM vimbo_friend_profiles('00000000-0000-0000-0000-000000000000',
    'ffffffff-ffff-ffff-ffff-ffffffffffff')$$, '42501', NULL, 'anon reads none');
SELECT tests.admin();
DELETE FROM vimbo_friends WHERE user_id = :D AND friend_id = :C;

-- Agreements: five friends' twenty each, due or starting later, leave the others' in the read: one
-- due, which the program launches within its window, and one starting later still.
SELECT tests.admin();
INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    SELECT tests.account(friend), :D, 'a', 'Foule', 'magnet:?xt=urn:btih:f' || n,
        now() + interval '1 hour' + n * interval '1 minute', 'accepted'
    FROM generate_series(1, 5) friend, generate_series(1, 20) n;
INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state)
    VALUES (tests.account(6), :D, 'a', 'Due', 'magnet:?xt=urn:btih:d', now() - interval '11 hours', 'accepted'),
        (tests.account(7), :D, 'a', 'Plus tard', 'magnet:?xt=urn:btih:l', now() + interval '30 minutes', 'accepted');
SELECT tests.act_as(:D);
SELECT is((SELECT string_agg(title, ', ' ORDER BY title) FROM vimbo_agreed_shared_downloads() WHERE title <> 'Foule')
    || ', ' || (SELECT count(*) FROM vimbo_agreed_shared_downloads()), 'Due, Plus tard, 100',
    'five friends'' later starts hide neither another friend''s due agreement nor one to come');
SELECT tests.admin();
UPDATE vimbo_shared_downloads SET starts_at = now() - (substr(magnet, 22)::integer) * interval '1 minute'
WHERE title = 'Foule';
SELECT tests.act_as(:D);
SELECT is((SELECT string_agg(title, ', ' ORDER BY title) FROM vimbo_agreed_shared_downloads() WHERE title <> 'Foule')
    || ', ' || (SELECT count(*) FROM vimbo_agreed_shared_downloads() WHERE starts_at <= now()), 'Due, 100',
    'five friends'' hundred agreements due since, and another''s due before them: the due ones first, a share each');

-- Invitations: three hosts' twenty each, dated by them in 2099, leave a fourth host's in the read.
SELECT tests.admin();
CREATE FUNCTION tests.invite(host uuid, how_many integer, dated text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM tests.act_as(host);
    INSERT INTO vimbo_shared_downloads (host_id, guest_id, media_key, title, magnet, starts_at, state, created_at)
    SELECT host, '00000000-0000-4000-8000-00000000000d', 'i', 'Invitation', 'magnet:?xt=urn:btih:i' || n, now(),
        'pending', dated::timestamptz
    FROM generate_series(1, how_many) n;
    PERFORM tests.admin();
END
$$;
SELECT lives_ok(format('SELECT tests.invite(%L, 20, %L)', tests.account(host), '2099-01-01 00:00:00+00'),
    format('host %s proposes twenty downloads dated 2099', host)) FROM generate_series(1, 3) host;
SELECT lives_ok(format('SELECT tests.invite(%L, 1, %L)', tests.account(4), now()), 'a fourth host proposes one');
SELECT is((SELECT count(*) FROM vimbo_shared_downloads WHERE guest_id = :D AND created_at <> now())::int, 0,
    'a proposal''s time is the server''s');
SELECT tests.act_as(:D);
SELECT is((SELECT count(*) FILTER (WHERE host_id = tests.account(4)) || ' of ' || count(*)
        FROM vimbo_waiting_shared_downloads()), '1 of 50',
    'sixty-one invitations from four hosts: the fourth host''s is read, fifty in all');
-- Past 50 hosts, which are read changes every hour: sixty more hosts propose one each, and within a
-- day every host's newest is read.
SELECT lives_ok(format('SELECT tests.invite(%L, 1, %L)', tests.crowd(n), now()), 'sixty more hosts propose one each')
    FROM generate_series(1, 60) n;
SELECT tests.act_as(:D);
SELECT is(ARRAY(SELECT DISTINCT host_id FROM vimbo_waiting_shared_downloads() ORDER BY 1),
    ARRAY(SELECT host FROM (SELECT host FROM (SELECT DISTINCT host_id FROM vimbo_shared_downloads
        WHERE guest_id = :D AND state = 'pending') hosts(host) ORDER BY vimbo_turn(host, now()) LIMIT 50) turn ORDER BY 1),
    'of 64 hosts, D reads the newest of the 50 whose turn it is this hour');
SELECT is((SELECT count(DISTINCT host) FROM generate_series(0, 23) hour, LATERAL (
        SELECT host FROM (SELECT DISTINCT host_id FROM vimbo_shared_downloads WHERE guest_id = :D AND state = 'pending')
            hosts(host) ORDER BY vimbo_turn(host, now() + hour * interval '1 hour') LIMIT 50) turn)::int, 64,
    'and every one of them within a day');
SELECT tests.act_as(:A);
SELECT is((SELECT count(*) FROM vimbo_waiting_shared_downloads())::int, 0, 'a host reads none of its own proposals');
SELECT tests.act_as(NULL);
SELECT throws_ok($$SELECT count(*) FROM vimbo_waiting_shared_downloads()$$, '42501', NULL, 'anon reads none');
SELECT tests.admin();

SELECT * FROM finish(true);
ROLLBACK;
