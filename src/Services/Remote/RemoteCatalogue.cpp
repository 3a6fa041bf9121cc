#include "Services/Remote/RemoteCatalogue.h"

#include "Platform/Clock.h"
#include "Services/Remote/JsonWriter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace RemoteCatalogue {

namespace {

QList<Acteur> distributionOf(const Media& media)
{
    QList<CastMember> cast = media.cast;
    std::stable_sort(cast.begin(), cast.end(), [](const CastMember& a, const CastMember& b) { return a.order < b.order; });
    QList<Acteur> acteurs;
    acteurs.reserve(std::min(cast.size(), MaxCast));
    for (const CastMember& member : std::as_const(cast).first(std::min(cast.size(), MaxCast)))
        acteurs.append(Acteur { member.id, member.name, member.character, member.profilePath });
    return acteurs;
}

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

} // namespace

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
    return JsonWriter::document(payload);
}

void Acteur::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("id"_L1, id);
    out.member("nom"_L1, nom);
    out.member("role"_L1, role);
    out.member("photoURL"_L1, photoURL);
    out.endObject();
}

void File::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("id"_L1, id);
    out.member("filename"_L1, filename);
    out.member("size"_L1, size);
    out.member("season"_L1, season);
    out.member("episode"_L1, episode);
    out.member("episodeTitle"_L1, episodeTitle);
    out.member("episodeOverview"_L1, episodeOverview);
    out.member("episodeStill"_L1, episodeStill);
    out.member("runtime"_L1, runtime);
    out.member("position"_L1, position);
    out.member("watched"_L1, watched);
    out.member("hasSubtitles"_L1, hasSubtitles);
    out.endObject();
}

void Item::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("id"_L1, id);
    out.member("kind"_L1, kind);
    out.member("title"_L1, title);
    out.member("sortTitle"_L1, sortTitle);
    out.member("year"_L1, year);
    out.member("overview"_L1, overview);
    out.member("runtime"_L1, runtime);
    out.member("genres"_L1, genres);
    out.member("posterURL"_L1, posterURL);
    out.member("backdropURL"_L1, backdropURL);
    out.member("certification"_L1, certification);
    out.member("rating"_L1, rating);
    out.member("noteTmdb"_L1, noteTmdb);
    out.member("noteImdb"_L1, noteImdb);
    out.member("rottenTomatoes"_L1, rottenTomatoes);
    out.member("metascore"_L1, metascore);
    out.member("bandeAnnonceURL"_L1, bandeAnnonceURL);
    out.member("tagline"_L1, tagline);
    out.member("realisateurs"_L1, realisateurs);
    out.member("distribution"_L1, distribution);
    out.member("tmdbID"_L1, tmdbID);
    out.member("favorite"_L1, favorite);
    out.member("addedAt"_L1, addedAt);
    out.member("files"_L1, files);
    out.endObject();
}

void Payload::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("generatedAt"_L1, generatedAt);
    out.member("items"_L1, items);
    out.endObject();
}

} // namespace RemoteCatalogue
