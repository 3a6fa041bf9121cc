/*
 * Works in two steps: build copies the library items into a tree of plain values, then encode
 * writes that tree as JSON. For each title, itemOf calls distributionOf for the people and fileOf
 * for the files, so progress and the subtitle question are settled before writing begins. encode
 * estimates the length with expectedSize, then lets Payload::write pass the time and the items to
 * one JsonWriter. Nothing is kept between calls.
 */
#include "Services/Remote/RemoteCatalogue.h"

#include "Platform/Clock.h"
#include "Services/Remote/JsonWriter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace RemoteCatalogue {

namespace {

// Sorting comes before the cut, so 15 members leave the 12 of lowest order wherever they stood in
// the list. The sort is stable: orders 2, 0, 2 give the second member, then the first, then the
// third.
QList<Acteur> distributionOf(const Media& media)
{
    QList<CastMember> cast = media.cast;
    std::stable_sort(cast.begin(), cast.end(), [](const CastMember& a, const CastMember& b) { return a.order < b.order; });
    QList<Acteur> acteurs;
    acteurs.reserve(std::min(cast.size(), MaxCast));
    // first() needs a count within the list, hence the minimum: five members give min(5, 12) = 5,
    // and an empty cast gives 0.
    for (const CastMember& member : std::as_const(cast).first(std::min(cast.size(), MaxCast)))
        acteurs.append(Acteur { member.id, member.name, member.character, member.profilePath });
    return acteurs;
}

// The position and the watched mark come from the item's progress for this file, not from the file
// record.
File fileOf(const LibraryItem& item, const VideoFile& file, const std::function<bool(const QString&)>& aSesSousTitres)
{
    const PlaybackProgress progress = item.progressFor(file);
    return File { file.id, file.filename, file.size, file.season, file.episode, file.episodeTitle, file.episodeOverview,
        file.episodeStill, file.runtime, progress.position, progress.watched, aSesSousTitres(file.id) };
}

Item itemOf(const LibraryItem& item, const std::function<bool(const QString&)>& aSesSousTitres)
{
    const Media& media = item.media;
    const bool series = media.kind == MediaKind::series;
    // Filled by position, in the order Item declares its fields. Many neighbours share a type, so
    // two swapped values would still compile. The general rating prefers IMDb and falls back to
    // TMDB: with no IMDb rating and 7.4 on TMDB, rating and noteTmdb are both 7.4 while noteImdb
    // stays empty. A series puts its creators where a film puts its directors.
    Item converted { media.id, series ? u"series"_s : u"movie"_s, media.title, media.sortTitle, media.year,
        media.overview, media.runtime, media.genres, media.posterURL, media.backdropURL, media.certification,
        media.imdbRating ? media.imdbRating : media.tmdbRating, media.tmdbRating, media.imdbRating,
        media.rottenTomatoes, media.metascore, media.trailerURL, media.tagline,
        series ? media.creators : media.directors, distributionOf(media), media.tmdbID, item.userData.favorite,
        media.addedAt, {} };
    const QList<VideoFile> files = item.sortedFiles();
    converted.files.reserve(files.size());
    for (const VideoFile& file : files)
        converted.files.append(fileOf(item, file, aSesSousTitres));
    return converted;
}

qsizetype length(const std::optional<QString>& text)
{
    return text ? text->size() : 0;
}

// Member names, punctuation and numbers at their widest, outside the texts (bytes).
constexpr qsizetype ItemFrame = 480;
constexpr qsizetype FileFrame = 280;
constexpr qsizetype ActeurFrame = 64;
// A name in a plain list costs two quotes and a comma besides its own text.
constexpr qsizetype ListEntryFrame = 3;

/// A generous guess of the document's length: the texts at their length in UTF-16 code units
/// plus an eighth for accents and escapes. Reserved at once, the output never moves while it grows,
/// and pages reserved but never written cost nothing.
qsizetype expectedSize(const Payload& payload)
{
    qsizetype total = 0;
    for (const Item& item : payload.items) {
        total += ItemFrame + item.id.size() + item.title.size() + item.sortTitle.size() + length(item.overview)
            + length(item.posterURL) + length(item.backdropURL) + length(item.certification)
            + length(item.bandeAnnonceURL) + length(item.tagline);
        for (const QList<QString>* names : { &item.genres, &item.realisateurs })
            for (const QString& name : *names)
                total += ListEntryFrame + name.size();
        for (const Acteur& acteur : item.distribution)
            total += ActeurFrame + acteur.nom.size() + length(acteur.role) + length(acteur.photoURL);
        for (const File& file : item.files)
            total += FileFrame + file.id.size() + file.filename.size() + length(file.episodeTitle)
                + length(file.episodeOverview) + length(file.episodeStill);
    }
    // One title with 400 units of text and no lists gives 480 + 400 = 880, then 64 + 880 + 110 =
    // 1054. An empty library gives 64.
    return 64 + total + total / 8;
}

} // namespace

// The clock is read before the first title is converted, so generatedAt marks the start of the
// work. With at least one file, `aSesSousTitres` must hold a function, as calling an empty
// std::function throws.
Payload build(
    const QList<LibraryItem>& items, const std::function<bool(const QString&)>& aSesSousTitres, const Clock& clock)
{
    Payload payload { clock.now(), {} };
    payload.items.reserve(items.size());
    for (const LibraryItem& item : items)
        payload.items.append(itemOf(item, aSesSousTitres));
    return payload;
}

QByteArray encode(const Payload& payload)
{
    JsonWriter writer;
    // Reserving only helps before the first write, so the estimate walks the whole payload once
    // ahead of the writing.
    writer.reserve(expectedSize(payload));
    payload.write(writer);
    return writer.take();
}

void Acteur::write(JsonWriter& out) const
{
    out.object("id"_L1, id, "nom"_L1, nom, "role"_L1, role, "photoURL"_L1, photoURL);
}

void File::write(JsonWriter& out) const
{
    out.object("id"_L1, id, "filename"_L1, filename, "size"_L1, size, "season"_L1, season, "episode"_L1, episode,
        "episodeTitle"_L1, episodeTitle, "episodeOverview"_L1, episodeOverview, "episodeStill"_L1, episodeStill,
        "runtime"_L1, runtime, "position"_L1, position, "watched"_L1, watched, "hasSubtitles"_L1, hasSubtitles);
}

// Keys and values alternate. A new field needs its pair here, its place in the struct and its
// value at the same position in itemOf.
void Item::write(JsonWriter& out) const
{
    out.object("id"_L1, id, "kind"_L1, kind, "title"_L1, title, "sortTitle"_L1, sortTitle, "year"_L1, year,
        "overview"_L1, overview, "runtime"_L1, runtime, "genres"_L1, genres, "posterURL"_L1, posterURL,
        "backdropURL"_L1, backdropURL, "certification"_L1, certification, "rating"_L1, rating, "noteTmdb"_L1, noteTmdb,
        "noteImdb"_L1, noteImdb, "rottenTomatoes"_L1, rottenTomatoes, "metascore"_L1, metascore,
        "bandeAnnonceURL"_L1, bandeAnnonceURL, "tagline"_L1, tagline, "realisateurs"_L1, realisateurs,
        "distribution"_L1, distribution, "tmdbID"_L1, tmdbID, "favorite"_L1, favorite, "addedAt"_L1, addedAt,
        "files"_L1, files);
}

void Payload::write(JsonWriter& out) const
{
    out.object("generatedAt"_L1, generatedAt, "items"_L1, items);
}

} // namespace RemoteCatalogue
