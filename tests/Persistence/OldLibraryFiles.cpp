/*
 * Builds library files at a chosen schema version, for tests of migration. The first schema and
 * nine change scripts are kept as SQL text, and `write` replays as many of them as the version
 * asks for, then inserts the sample rows and records the version. `userDataRows` adapts the marks
 * to the columns that exist at that version, while the other rows use one common script.
 * `addIdentifiedFilms` reopens a file that `write` has already made and adds two matched films.
 */
#include "OldLibraryFiles.h"

#include "Persistence/SQLiteDatabase.h"

#include <gtest/gtest.h>

namespace OldLibraryFiles {
namespace {

// The tables as the first version created them: no manual match, no dislike, history without a
// reference to its title, no accounts.
const char* const FirstSchema = R"sql(
CREATE TABLE media (
  id TEXT PRIMARY KEY, kind TEXT NOT NULL, library_key TEXT NOT NULL UNIQUE, title TEXT NOT NULL,
  original_title TEXT, sort_title TEXT NOT NULL DEFAULT '', year INTEGER, overview TEXT, tagline TEXT,
  runtime INTEGER, genres TEXT NOT NULL DEFAULT '[]', directors TEXT NOT NULL DEFAULT '[]',
  creators TEXT NOT NULL DEFAULT '[]', cast_json TEXT NOT NULL DEFAULT '[]', poster_url TEXT,
  backdrop_url TEXT, trailer_url TEXT, tmdb_id INTEGER, imdb_id TEXT, tmdb_rating REAL,
  tmdb_votes INTEGER, imdb_rating REAL, imdb_votes TEXT, rt_score INTEGER, metascore INTEGER,
  certification TEXT, status TEXT, networks TEXT NOT NULL DEFAULT '[]',
  production TEXT NOT NULL DEFAULT '[]', language TEXT, metadata_state TEXT NOT NULL DEFAULT 'pending',
  metadata_error TEXT, metadata_updated_at REAL, added_at REAL NOT NULL, updated_at REAL NOT NULL);
CREATE INDEX idx_media_kind ON media(kind);
CREATE INDEX idx_media_sort ON media(sort_title);
CREATE TABLE video_files (
  id TEXT PRIMARY KEY, media_id TEXT NOT NULL REFERENCES media(id) ON DELETE CASCADE,
  path TEXT NOT NULL UNIQUE, filename TEXT NOT NULL, size INTEGER NOT NULL DEFAULT 0, season INTEGER,
  episode INTEGER, episode_title TEXT, episode_overview TEXT, episode_still TEXT, episode_air_date TEXT,
  episode_rating REAL, runtime INTEGER, added_at REAL NOT NULL, file_modified_at REAL);
CREATE INDEX idx_files_media ON video_files(media_id);
CREATE TABLE progress (
  file_id TEXT PRIMARY KEY REFERENCES video_files(id) ON DELETE CASCADE, media_id TEXT NOT NULL,
  position REAL NOT NULL DEFAULT 0, duration REAL NOT NULL DEFAULT 0, watched INTEGER NOT NULL DEFAULT 0,
  play_count INTEGER NOT NULL DEFAULT 0, last_played_at REAL);
CREATE INDEX idx_progress_media ON progress(media_id);
CREATE TABLE user_data (
  media_id TEXT PRIMARY KEY REFERENCES media(id) ON DELETE CASCADE, favorite INTEGER NOT NULL DEFAULT 0,
  rating INTEGER, comment TEXT, updated_at REAL);
CREATE TABLE history (
  id INTEGER PRIMARY KEY AUTOINCREMENT, media_id TEXT NOT NULL, file_id TEXT, played_at REAL NOT NULL,
  position REAL NOT NULL DEFAULT 0, duration REAL NOT NULL DEFAULT 0, event TEXT NOT NULL);
CREATE INDEX idx_history_date ON history(played_at DESC);
CREATE TABLE collections (
  id TEXT PRIMARY KEY, name TEXT NOT NULL, note TEXT, created_at REAL NOT NULL,
  sort_index INTEGER NOT NULL DEFAULT 0);
CREATE TABLE collection_items (
  collection_id TEXT NOT NULL REFERENCES collections(id) ON DELETE CASCADE,
  media_id TEXT NOT NULL REFERENCES media(id) ON DELETE CASCADE, added_at REAL NOT NULL,
  PRIMARY KEY (collection_id, media_id));
CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT NOT NULL);
)sql";

// SQLite accepts a NOT NULL column in ALTER TABLE only with a default that is not null, so this
// change and the similar ones below carry DEFAULT 0 or an empty text.
const char* const SecondChange = "ALTER TABLE media ADD COLUMN manual_match INTEGER NOT NULL DEFAULT 0;";

// SQLite cannot add a foreign key to an existing column, so the table is dropped and made again.
// No rows are copied, because `write` runs the change scripts before it inserts anything. Dropping
// the table also drops its index, which is why the index is created again.
const char* const ThirdChange = R"sql(
DROP TABLE history;
CREATE TABLE history (
  id INTEGER PRIMARY KEY AUTOINCREMENT, media_id TEXT NOT NULL REFERENCES media(id) ON DELETE CASCADE,
  file_id TEXT, played_at REAL NOT NULL, position REAL NOT NULL DEFAULT 0, duration REAL NOT NULL DEFAULT 0,
  event TEXT NOT NULL);
CREATE INDEX idx_history_date ON history(played_at DESC);
)sql";

const char* const FourthChange = "ALTER TABLE user_data ADD COLUMN disliked INTEGER NOT NULL DEFAULT 0;";

// The primary key grows from the title alone to title and account, which ALTER TABLE cannot do.
// The new definition must repeat `disliked` from the fourth change, or that column would be lost.
const char* const FifthChange = R"sql(
DROP TABLE user_data;
CREATE TABLE user_data (
  media_id TEXT NOT NULL REFERENCES media(id) ON DELETE CASCADE, account TEXT NOT NULL DEFAULT '',
  favorite INTEGER NOT NULL DEFAULT 0, disliked INTEGER NOT NULL DEFAULT 0, rating INTEGER, comment TEXT,
  updated_at REAL, PRIMARY KEY (media_id, account));
CREATE INDEX idx_user_data_compte ON user_data(account);
)sql";

const char* const SixthChange = R"sql(
ALTER TABLE collections ADD COLUMN account TEXT NOT NULL DEFAULT '';
CREATE INDEX idx_collections_compte ON collections(account);
)sql";

const char* const SeventhChange = "ALTER TABLE video_files ADD COLUMN name_kept INTEGER NOT NULL DEFAULT 0;";

// Nullable, so it needs no default and existing rows read NULL.
const char* const EighthChange = "ALTER TABLE video_files ADD COLUMN part INTEGER;";

const char* const NinthChange = "ALTER TABLE video_files ADD COLUMN numbered_at REAL;";

const char* const TenthChange = R"sql(
ALTER TABLE history ADD COLUMN sync_season INTEGER;
ALTER TABLE history ADD COLUMN sync_episode INTEGER;
CREATE TABLE progress_resets (
  media_id TEXT PRIMARY KEY REFERENCES media(id) ON DELETE CASCADE,
  reset_at REAL NOT NULL
);
)sql";

// Names only columns of the first schema, and later columns are nullable or have defaults, so the
// same script fits versions 1 to 10. Parents come before the rows that reference them: media, then
// files, then progress. The history ids are given outright so that tests can look for rows 1 and
// 2.
const char* const CommonRows = R"sql(
INSERT INTO media (id, kind, library_key, title, sort_title, genres, added_at, updated_at) VALUES
  ('m1', 'movie', '/films/Alpha.mkv', 'Alpha', 'alpha', '["Drame"]', 1000.5, 1001),
  ('m2', 'series', '/series/Beta', 'Beta', 'beta', '[]', 2000, 2001);
INSERT INTO video_files (id, media_id, path, filename, size, added_at) VALUES
  ('f1', 'm1', '/films/Alpha.mkv', 'Alpha.mkv', 700, 1000),
  ('f2', 'm2', '/series/Beta/S01E01.mkv', 'S01E01.mkv', 300, 2000);
INSERT INTO progress (file_id, media_id, position, duration, watched, play_count, last_played_at)
  VALUES ('f1', 'm1', 120.5, 5400, 0, 1, 3000);
INSERT INTO collections (id, name, created_at, sort_index) VALUES ('c1', 'Week-end', 4000, 0);
INSERT INTO collection_items (collection_id, media_id, added_at) VALUES ('c1', 'm1', 4001), ('c1', 'm2', 4002);
INSERT INTO kv (key, value) VALUES ('wishlist', '[]');
INSERT INTO history (id, media_id, file_id, played_at, position, duration, event) VALUES
  (1, 'm1', 'f1', 3000, 120.5, 5400, 'started'), (2, 'm2', 'f2', 3100, 10, 1500, 'finished');
)sql";

// Returns void because ASSERT_TRUE can only be used in a function without a result. It takes a
// whole script, which may hold several statements.
void apply(SQLiteDatabase& db, const QString& script)
{
    auto done = db.execute(script);
    ASSERT_TRUE(done) << done.error().description().toStdString();
}

// The same two marks in the three shapes the table has had. From version 5 they carry an empty
// account, at version 4 they have `disliked` but no account, and below 4 they have neither. At
// version 3, for example, "m2" keeps only its rating of 7, since its dislike has no column to go
// into.
QString userDataRows(int version)
{
    if (version >= 5)
        return QStringLiteral("INSERT INTO user_data (media_id, account, favorite, disliked, rating, comment, "
                              "updated_at) VALUES ('m1', '', 1, 0, NULL, 'Superbe', 5000), "
                              "('m2', '', 0, 1, 7, NULL, NULL);");
    if (version == 4)
        return QStringLiteral("INSERT INTO user_data (media_id, favorite, disliked, rating, comment, updated_at) "
                              "VALUES ('m1', 1, 0, NULL, 'Superbe', 5000), ('m2', 0, 1, 7, NULL, NULL);");
    return QStringLiteral("INSERT INTO user_data (media_id, favorite, rating, comment, updated_at) "
                          "VALUES ('m1', 1, NULL, 'Superbe', 5000), ('m2', 0, 7, NULL, NULL);");
}

} // namespace

void write(const QString& path, int version)
{
    auto opened = SQLiteDatabase::open(path);
    ASSERT_TRUE(opened) << opened.error().description().toStdString();
    // The first star unwraps the result and the second the pointer it holds; `opened` keeps the
    // connection alive while the reference is in use.
    SQLiteDatabase& db = **opened;
    // The order is the schema's own history: entry 0 creates version 1 and entry i turns version i
    // into version i + 1. A new change goes at the end.
    const char* const changes[] = { FirstSchema, SecondChange, ThirdChange, FourthChange, FifthChange, SixthChange,
        SeventhChange, EighthChange, NinthChange, TenthChange };
    // Version 4 runs entries 0 to 3, `FirstSchema` to `FourthChange`. A version above 10 would
    // read past the array.
    for (int step = 0; step < version; ++step)
        apply(db, QString::fromUtf8(changes[step]));
    apply(db, QString::fromUtf8(CommonRows) + userDataRows(version));
    // From version 3 history references media, so a row for a title that does not exist would be
    // refused. Below that it can be stored, and it gives migration an orphan to deal with.
    if (version < 3) {
        apply(db,
            QStringLiteral("INSERT INTO history (id, media_id, file_id, played_at, position, duration, event) "
                           "VALUES (3, 'gone', NULL, 3200, 0, 0, 'progress');"));
    }
    // Recorded last, when tables and rows already have the shape this number announces.
    db.setUserVersion(version);
}

void addIdentifiedFilms(const QString& path)
{
    auto opened = SQLiteDatabase::open(path);
    ASSERT_TRUE(opened) << opened.error().description().toStdString();
    // Here too only first-schema columns are named, so the rows fit a file of any version `write`
    // can make. `manual_match`, where it exists, takes its default of 0, which is what makes these
    // matches automatic.
    apply(**opened, QStringLiteral(R"sql(
INSERT INTO media (id, kind, library_key, title, original_title, sort_title, year, tmdb_id, metadata_state,
  metadata_updated_at, added_at, updated_at) VALUES
  ('haine', 'movie', '/films/Hate.1995.1080p.BluRay.mkv', 'La Haine', 'La Haine', 'haine', 1995, 406, 'matched',
    6000, 6000, 6000),
  ('chihiro', 'movie', '/films/Spirited.Away.2001.1080p.mkv', 'Le Voyage de Chihiro', '千と千尋の神隠し',
    'voyage de chihiro', 2001, 129, 'matched', 6000, 6000, 6000);
INSERT INTO video_files (id, media_id, path, filename, size, added_at) VALUES
  ('fh', 'haine', '/films/Hate.1995.1080p.BluRay.mkv', 'Hate.1995.1080p.BluRay.mkv', 900, 6000),
  ('fc', 'chihiro', '/films/Spirited.Away.2001.1080p.mkv', 'Spirited.Away.2001.1080p.mkv', 900, 6000);
)sql"));
}

} // namespace OldLibraryFiles
