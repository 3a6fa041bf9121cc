/*
 * Turns database rows into the library's model objects and model objects back into the values a
 * statement binds. Each row reader looks its columns up by name on the first row, keeps their
 * places, and then picks fields by enumerator. A row without one of its required fields yields
 * nothing, while other absent fields stay empty or take a default. In the other direction, the
 * parameters functions list the values by position alone, so each must stay in step with the
 * statement it is bound to.
 */
#include "Persistence/LibraryRows.h"

#include "Persistence/JSONCoding.h"

using namespace Qt::StringLiterals;

namespace LibraryRows {
namespace {

// The columns of `media` as the reader looks them up, in the order of the enumeration.
namespace MediaColumn {
// Each enumerator is an index into MediaColumns, so a new column goes at the same position in
// both: year_ is 6 and the seventh name there is "year". The trailing underscore keeps the
// enumerators apart from locals such as id and title in the functions that open this namespace.
enum : size_t {
    id_,
    libraryKey_,
    title_,
    kind_,
    sortTitle_,
    originalTitle_,
    year_,
    overview_,
    tagline_,
    runtime_,
    genres_,
    directors_,
    creators_,
    cast_,
    posterURL_,
    backdropURL_,
    trailerURL_,
    certification_,
    status_,
    networks_,
    production_,
    language_,
    tmdbID_,
    imdbID_,
    tmdbRating_,
    tmdbVotes_,
    imdbRating_,
    imdbVotes_,
    rottenTomatoes_,
    metascore_,
    metadataState_,
    metadataError_,
    metadataUpdatedAt_,
    manualMatch_,
    alternativeTitles_,
    identifiedAs_,
    addedAt_,
    updatedAt_,
};
} // namespace MediaColumn
// The array's size catches a name too many at compile time but not one too few: the missing tail
// would be filled with empty strings. Two names swapped also compile, and each field would then
// read the other's column.
const std::array<QString, MediaReader::ColumnCount> MediaColumns = { u"id"_s, u"library_key"_s, u"title"_s, u"kind"_s,
    u"sort_title"_s, u"original_title"_s, u"year"_s, u"overview"_s, u"tagline"_s, u"runtime"_s, u"genres"_s,
    u"directors"_s, u"creators"_s, u"cast_json"_s, u"poster_url"_s, u"backdrop_url"_s, u"trailer_url"_s,
    u"certification"_s, u"status"_s, u"networks"_s, u"production"_s, u"language"_s, u"tmdb_id"_s, u"imdb_id"_s,
    u"tmdb_rating"_s, u"tmdb_votes"_s, u"imdb_rating"_s, u"imdb_votes"_s, u"rt_score"_s, u"metascore"_s,
    u"metadata_state"_s, u"metadata_error"_s, u"metadata_updated_at"_s, u"manual_match"_s, u"alternative_titles"_s,
    u"identified_as"_s, u"added_at"_s, u"updated_at"_s };
using MediaPlaces = std::array<Row::Column, MediaReader::ColumnCount>;

// The folded title stands in for a sort key that was never stored.
QString sortTitle(const Row& row, const MediaPlaces& at, const QString& title)
{
    // Falls back on the same folding the reconciler applies when it retitles a record, so both
    // kinds of row sort together.
    if (std::optional<QString> stored = row.text(at[MediaColumn::sortTitle_]))
        return *stored;
    return Media::sortKey(title);
}

// The optional text goes to the decoder as it is, so a list column without a value needs no test
// at the call sites.
QStringList strings(const Row& row, Row::Column column)
{
    return JSONCoding::decodeStrings(row.text(column));
}

// Descriptive fields: texts, numbers and lists that may all be absent.
void readDetails(const Row& row, const MediaPlaces& at, Media& media)
{
    using namespace MediaColumn;
    media.originalTitle = row.text(at[originalTitle_]);
    media.year = row.int64(at[year_]);
    media.overview = row.text(at[overview_]);
    media.tagline = row.text(at[tagline_]);
    media.runtime = row.int64(at[runtime_]);
    media.genres = strings(row, at[genres_]);
    media.directors = strings(row, at[directors_]);
    media.creators = strings(row, at[creators_]);
    // A cast that does not decode becomes an empty list, so it costs the title its cast and not
    // the whole row.
    media.cast = JSONCoding::decodeCast(row.text(at[cast_])).value_or(QList<CastMember> {});
    media.posterURL = row.text(at[posterURL_]);
    media.backdropURL = row.text(at[backdropURL_]);
    media.trailerURL = row.text(at[trailerURL_]);
    media.certification = row.text(at[certification_]);
    media.status = row.text(at[status_]);
    media.networks = strings(row, at[networks_]);
    media.production = strings(row, at[production_]);
    media.language = row.text(at[language_]);
}

// Identification and ratings.
void readMetadata(const Row& row, const MediaPlaces& at, Media& media)
{
    using namespace MediaColumn;
    media.tmdbID = row.int64(at[tmdbID_]);
    media.imdbID = row.text(at[imdbID_]);
    media.tmdbRating = row.real(at[tmdbRating_]);
    media.tmdbVotes = row.int64(at[tmdbVotes_]);
    media.imdbRating = row.real(at[imdbRating_]);
    media.imdbVotes = row.text(at[imdbVotes_]);
    media.rottenTomatoes = row.int64(at[rottenTomatoes_]);
    media.metascore = row.int64(at[metascore_]);
    // An absent or unknown state reads as pending. The reconciler then treats the title as
    // unidentified, unless it was matched by hand, and lets the scan's title and year replace the
    // stored ones.
    media.metadataState
        = metadataStateFromRawValue(row.text(at[metadataState_]).value_or(QString())).value_or(MetadataState::pending);
    media.metadataError = row.text(at[metadataError_]);
    media.metadataUpdatedAt = row.date(at[metadataUpdatedAt_]);
    // This flag outweighs the state above: takeReading leaves the title of a record matched by
    // hand alone even when the scan reads another one.
    media.manualMatch = row.boolean(at[manualMatch_]);
    media.alternativeTitles = strings(row, at[alternativeTitles_]);
    // Must stay empty when the column holds nothing: the reconciler takes an absent value as a
    // reading not known to differ, and fills it from the scan instead of identifying the title
    // again.
    media.identifiedAs = row.text(at[identifiedAs_]);
}

// The columns of `video_files` and `progress` as the readers look them up, in the order of their
// enumerations.
namespace FileColumn {
// Each table has its own namespace because names recur with other values: runtime_ is 12 here and
// 9 among the media columns. A function should open only the one whose places it indexes.
enum : size_t {
    id_,
    mediaID_,
    path_,
    filename_,
    size_,
    season_,
    episode_,
    episodeTitle_,
    episodeOverview_,
    episodeStill_,
    episodeAirDate_,
    episodeRating_,
    runtime_,
    addedAt_,
    fileModifiedAt_,
    nameKept_,
    part_,
    numberedAt_,
};
} // namespace FileColumn
const std::array<QString, FileReader::ColumnCount> FileColumns
    = { u"id"_s, u"media_id"_s, u"path"_s, u"filename"_s, u"size"_s, u"season"_s, u"episode"_s, u"episode_title"_s,
          u"episode_overview"_s, u"episode_still"_s, u"episode_air_date"_s, u"episode_rating"_s, u"runtime"_s,
          u"added_at"_s, u"file_modified_at"_s, u"name_kept"_s, u"part"_s, u"numbered_at"_s };

namespace ProgressColumn {
enum : size_t { fileID_, mediaID_, position_, duration_, watched_, playCount_, lastPlayedAt_ };
} // namespace ProgressColumn
// The size must equal that of the places ProgressReader keeps, since placesIn deduces a single
// Count from both arrays and does not compile if they differ.
const std::array<QString, 7> ProgressColumns
    = { u"file_id"_s, u"media_id"_s, u"position"_s, u"duration"_s, u"watched"_s, u"play_count"_s, u"last_played_at"_s };

// The places of the named columns, found in the first row a reader sees and kept for the rest.
template <size_t Count>
const std::array<Row::Column, Count>& placesIn(
    const Row& row, const std::array<QString, Count>& names, std::optional<std::array<Row::Column, Count>>& places)
{
    // Only the first row pays for the lookup by name, so a reader must be given rows of one column
    // layout. Rows of a statement that orders its columns otherwise need a fresh reader, or fields
    // would be taken from the wrong places.
    if (!places) {
        places.emplace();
        for (size_t index = 0; index < Count; ++index)
            (*places)[index] = row.column(names[index]);
    }
    return *places;
}

// One bound value per column, in the statement's order.
template <typename... Fields> QList<SQLValue> values(const Fields&... fields)
{
    // The braces keep the arguments' order, so the first field becomes the first bound value.
    return { SQLValue::from(fields)... };
}

} // namespace

// Meant for a single row: the temporary reader looks up every column again on each call. A loop
// over many rows should keep one MediaReader.
std::optional<Media> media(const Row& row, const QDateTime& now)
{
    return MediaReader(now)(row);
}

std::optional<Media> MediaReader::operator()(const Row& row)
{
    using namespace MediaColumn;
    const auto& at = placesIn(row, MediaColumns, m_places);
    const std::optional<QString> id = row.text(at[id_]);
    const std::optional<QString> libraryKey = row.text(at[libraryKey_]);
    const std::optional<QString> title = row.text(at[title_]);
    const std::optional<MediaKind> kind = mediaKindFromRawValue(row.text(at[kind_]).value_or(QString()));
    // An unknown kind rejects the row, unlike an unknown metadata state, which has a default. The
    // test comes before any dereference of these optionals below.
    if (!id || !libraryKey || !title || !kind)
        return std::nullopt;
    Media media;
    media.id = *id;
    media.kind = *kind;
    media.libraryKey = *libraryKey;
    media.title = *title;
    media.sortTitle = sortTitle(row, at, *title);
    readDetails(row, at, media);
    readMetadata(row, at, media);
    media.addedAt = row.date(at[addedAt_]).value_or(m_now);
    media.updatedAt = row.date(at[updatedAt_]).value_or(m_now);
    return media;
}

std::optional<VideoFile> file(const Row& row, const QDateTime& now)
{
    return FileReader(now)(row);
}

std::optional<VideoFile> FileReader::operator()(const Row& row)
{
    using namespace FileColumn;
    const auto& at = placesIn(row, FileColumns, m_places);
    const std::optional<QString> id = row.text(at[id_]);
    const std::optional<QString> mediaID = row.text(at[mediaID_]);
    const std::optional<QString> path = row.text(at[path_]);
    const std::optional<QString> filename = row.text(at[filename_]);
    // These four are what the reconciler finds a file by, ties it to its title with, and reads its
    // name from, so a row lacking one is dropped whole.
    if (!id || !mediaID || !path || !filename)
        return std::nullopt;
    // Designated initialisers must follow the order in which VideoFile declares its members. An
    // absent size becomes 0, whereas an absent season, episode or part stays absent and so remains
    // distinct from a stored 0.
    return VideoFile {
        .id = *id,
        .mediaID = *mediaID,
        .path = *path,
        .filename = *filename,
        .size = row.int64(at[size_]).value_or(0),
        .season = row.int64(at[season_]),
        .episode = row.int64(at[episode_]),
        .episodeTitle = row.text(at[episodeTitle_]),
        .episodeOverview = row.text(at[episodeOverview_]),
        .episodeStill = row.text(at[episodeStill_]),
        .episodeAirDate = row.text(at[episodeAirDate_]),
        .episodeRating = row.real(at[episodeRating_]),
        .runtime = row.int64(at[runtime_]),
        .addedAt = row.date(at[addedAt_]).value_or(m_now),
        .fileModifiedAt = row.date(at[fileModifiedAt_]),
        .nameKept = row.boolean(at[nameKept_]),
        .part = row.int64(at[part_]),
        .numberedAt = row.date(at[numberedAt_]),
    };
}

std::optional<PlaybackProgress> progress(const Row& row)
{
    return ProgressReader()(row);
}

std::optional<PlaybackProgress> ProgressReader::operator()(const Row& row)
{
    using namespace ProgressColumn;
    const auto& at = placesIn(row, ProgressColumns, m_places);
    const std::optional<QString> fileID = row.text(at[fileID_]);
    const std::optional<QString> mediaID = row.text(at[mediaID_]);
    if (!fileID || !mediaID)
        return std::nullopt;
    // Absent numbers read as 0, so a row with only its two identifiers still gives a record:
    // position 0, play count 0 and no last played date.
    return PlaybackProgress {
        .fileID = *fileID,
        .mediaID = *mediaID,
        .position = row.real(at[position_]).value_or(0),
        .duration = row.real(at[duration_]).value_or(0),
        .watched = row.boolean(at[watched_]),
        .playCount = row.int64(at[playCount_]).value_or(0),
        .lastPlayedAt = row.date(at[lastPlayedAt_]),
    };
}

std::optional<UserData> userData(const Row& row)
{
    // Columns are looked up by name on every call here, as in the history and collection readers
    // below, which keep no places between rows.
    const std::optional<QString> mediaID = row.text(u"media_id"_s);
    if (!mediaID)
        return std::nullopt;
    return UserData {
        .mediaID = *mediaID,
        .favorite = row.boolean(u"favorite"_s),
        .disliked = row.boolean(u"disliked"_s),
        .rating = row.int64(u"rating"_s),
        .comment = row.text(u"comment"_s),
        .updatedAt = row.date(u"updated_at"_s),
    };
}

std::optional<HistoryEntry> history(const Row& row, const QDateTime& now)
{
    const std::optional<qint64> id = row.int64(u"id"_s);
    const std::optional<QString> mediaID = row.text(u"media_id"_s);
    if (!id || !mediaID)
        return std::nullopt;
    const std::optional<qint64> season = row.int64(u"sync_season"_s);
    const std::optional<qint64> episode = row.int64(u"sync_episode"_s);
    // The place needs both numbers, and the test is for presence, not for zero: season 0 with
    // episode 3 gives the pair (0, 3), while season 2 without an episode gives no place.
    return HistoryEntry {
        .id = *id,
        .mediaID = *mediaID,
        .fileID = row.text(u"file_id"_s),
        .playedAt = row.date(u"played_at"_s).value_or(now),
        .position = row.real(u"position"_s).value_or(0),
        .duration = row.real(u"duration"_s).value_or(0),
        // Any event this program does not know counts as a plain progress change.
        .event = historyEventFromRawValue(row.text(u"event"_s).value_or(QString())).value_or(HistoryEvent::progress),
        .place = season && episode ? std::optional(std::pair(*season, *episode)) : std::nullopt,
    };
}

std::optional<MediaCollection> collection(const Row& row, const QDateTime& now)
{
    const std::optional<QString> id = row.text(u"id"_s);
    const std::optional<QString> name = row.text(u"name"_s);
    if (!id || !name)
        return std::nullopt;
    // The titles of the collection are not in this row, so the list starts empty.
    return MediaCollection {
        .id = *id,
        .name = *name,
        .note = row.text(u"note"_s),
        .createdAt = row.date(u"created_at"_s).value_or(now),
        .sortIndex = row.int64(u"sort_index"_s).value_or(0),
        .mediaIDs = {},
    };
}

QList<SQLValue> parameters(const Media& media)
{
    // This order is not that of MediaColumns: kind comes second here and fourth there, and the
    // identifiers and ratings precede the certification. A value moved or added here must move in
    // the statement too, since nothing ties a value to its column by name.
    return values(media.id, rawValue(media.kind), media.libraryKey, media.title, media.originalTitle, media.sortTitle,
        media.year, media.overview, media.tagline, media.runtime, media.genres, media.directors, media.creators,
        JSONCoding::encodeList(media.cast), media.posterURL, media.backdropURL, media.trailerURL, media.tmdbID,
        media.imdbID, media.tmdbRating, media.tmdbVotes, media.imdbRating, media.imdbVotes, media.rottenTomatoes,
        media.metascore, media.certification, media.status, media.networks, media.production, media.language,
        rawValue(media.metadataState), media.metadataError, media.metadataUpdatedAt, media.manualMatch,
        media.alternativeTitles, media.identifiedAs, media.addedAt, media.updatedAt);
}

QList<SQLValue> parameters(const VideoFile& file)
{
    // Here the order does match FileColumns, from id to numbered_at, so a new column can take the
    // same position in both lists.
    return values(file.id, file.mediaID, file.path, file.filename, file.size, file.season, file.episode,
        file.episodeTitle, file.episodeOverview, file.episodeStill, file.episodeAirDate, file.episodeRating,
        file.runtime, file.addedAt, file.fileModifiedAt, file.nameKept, file.part, file.numberedAt);
}

QList<SQLValue> parameters(const PlaybackProgress& progress)
{
    return values(progress.fileID, progress.mediaID, progress.position, progress.duration, progress.watched,
        progress.playCount, progress.lastPlayedAt);
}

// The account comes from the caller because UserData does not carry one, and it is bound second. A
// record without an update date is stamped with now.
QList<SQLValue> parameters(const UserData& data, const QString& account, const QDateTime& now)
{
    return values(
        data.mediaID, account, data.favorite, data.disliked, data.rating, data.comment, data.updatedAt.value_or(now));
}

QList<SQLValue> parameters(const MediaCollection& collection, const QString& account)
{
    // The account is bound last here, not second as for user data. The collection's mediaIDs are
    // not among the values, so binding these does not store its titles.
    return values(collection.id, collection.name, collection.note, collection.createdAt, collection.sortIndex, account);
}

} // namespace LibraryRows
