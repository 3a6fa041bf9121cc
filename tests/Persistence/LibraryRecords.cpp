/*
 * Builds media, file and progress values with fixed contents, so that what a test reads back can
 * be compared with what it wrote. fullMedia starts from bareMedia and adds to it, so a change to
 * the ids, titles or dates there reaches both. The caller chooses the ids, the title or path, the
 * kind and the position; the rest is constant.
 */
#include "LibraryRecords.h"

#include <QFileInfo>

namespace LibraryRecords {

QDateTime at(qint64 unixMilliseconds)
{
    // The explicit UTC keeps the result independent of the time zone of the machine running the
    // tests.
    return QDateTime::fromMSecsSinceEpoch(unixMilliseconds, Qt::UTC);
}

Media bareMedia(const QString& id, const QString& title)
{
    Media media;
    media.id = id;
    // The key follows the title, not the id: "Amélie" gives "/films/Amélie", and two records with
    // one title share a key.
    media.libraryKey = QStringLiteral("/films/") + title;
    media.title = title;
    media.sortTitle = Media::sortKey(title);
    // Both dates carry a fraction of a second (.250 and .500), so storage that rounds to whole
    // seconds shows up in a comparison.
    media.addedAt = at(1'700'000'000'250);
    media.updatedAt = at(1'700'000'100'500);
    return media;
}

Media fullMedia(const QString& id, const QString& title, MediaKind kind)
{
    Media media = bareMedia(id, title);
    media.kind = kind;
    media.originalTitle = title + QStringLiteral(" (VO)");
    media.year = 2001;
    // The apostrophe, semicolon and dashes would break a statement built by pasting text; a bound
    // value brings them back unchanged.
    media.overview = QStringLiteral("Une « histoire » d'O'Brien; DROP TABLE media; --");
    media.tagline = QStringLiteral("Accroche");
    media.runtime = 122;
    media.genres = { QStringLiteral("Comédie"), QStringLiteral("Romance") };
    media.directors = { QStringLiteral("Jean-Pierre Jeunet") };
    media.creators = { QStringLiteral("Créateur") };
    // The second member has no character or picture, so the stored list has to tell absent from
    // present.
    media.cast = { { .id = 1,
                       .name = QStringLiteral("Audrey Tautou"),
                       .character = QStringLiteral("Amélie"),
                       .profilePath = QStringLiteral("https://image.example/a.jpg"),
                       .order = 0 },
        { .id = 2,
            .name = QStringLiteral("Mathieu Kassovitz"),
            .character = std::nullopt,
            .profilePath = std::nullopt,
            .order = 1 } };
    media.posterURL = QStringLiteral("https://image.example/p.jpg");
    media.backdropURL = QStringLiteral("https://image.example/b.jpg");
    media.trailerURL = QStringLiteral("https://video.example/t");
    media.tmdbID = 194;
    media.imdbID = QStringLiteral("tt0211915");
    media.tmdbRating = 7.9;
    media.tmdbVotes = 11000;
    media.imdbRating = 8.3;
    media.imdbVotes = QStringLiteral("780,000");
    media.rottenTomatoes = 89;
    media.metascore = 69;
    media.certification = QStringLiteral("Tous publics");
    media.status = QStringLiteral("Released");
    media.networks = { QStringLiteral("Canal+") };
    media.production = { QStringLiteral("Claudie Ossard"), QStringLiteral("UGC") };
    media.language = QStringLiteral("fr");
    media.metadataState = MetadataState::matched;
    media.metadataError = QStringLiteral("Note OMDb indisponible");
    media.metadataUpdatedAt = at(1'700'000'200'125);
    media.manualMatch = true;
    return media;
}

VideoFile fullFile(const QString& id, const QString& mediaID, const QString& path)
{
    // The size is above 4'294'967'295, so it does not fit in 32 bits. The filename is the last
    // part of the path: "/films/a.mkv" gives "a.mkv".
    return VideoFile {
        .id = id,
        .mediaID = mediaID,
        .path = path,
        .filename = QFileInfo(path).fileName(),
        .size = 4'500'000'000,
        .season = 1,
        .episode = 2,
        .episodeTitle = QStringLiteral("Pilote"),
        .episodeOverview = QStringLiteral("Résumé"),
        .episodeStill = QStringLiteral("https://image.example/s.jpg"),
        .episodeAirDate = QStringLiteral("2001-04-25"),
        .episodeRating = 7.25,
        .runtime = 42,
        .addedAt = at(1'700'000'000'001),
        .fileModifiedAt = at(1'690'000'000'999),
        .nameKept = true,
        .numberedAt = at(1'700'000'100'250),
    };
}

PlaybackProgress progress(const QString& fileID, const QString& mediaID, double position)
{
    // The position is not checked against the fixed duration of 5400.5.
    return PlaybackProgress { .fileID = fileID,
        .mediaID = mediaID,
        .position = position,
        .duration = 5400.5,
        .watched = false,
        .playCount = 2,
        .lastPlayedAt = at(1'700'000'300'000) };
}

} // namespace LibraryRecords
