/*
 * Builds library items in memory: a title first, then its files, then progress stored under a
 * file's ID. IDs derive from the title's name and the file count, so they are predictable, and two
 * titles with the same name share an ID.
 */
#include "TitleFixtures.h"

namespace TitleFixtures {

namespace {

LibraryItem title(const QString& name, MediaKind kind, std::optional<qint64> year)
{
    LibraryItem item;
    item.media.id = QStringLiteral("media-") + name;
    item.media.title = name;
    item.media.kind = kind;
    item.media.year = year;
    item.media.metadataState = MetadataState::matched;
    return item;
}

} // namespace

LibraryItem film(const QString& name, std::optional<qint64> year, std::optional<qint64> runtime)
{
    LibraryItem item = title(name, MediaKind::movie, year);
    item.media.runtime = runtime;
    return item;
}

LibraryItem series(const QString& name, std::optional<qint64> year)
{
    return title(name, MediaKind::series, year);
}

VideoFile addFile(
    LibraryItem& item, std::optional<qint64> season, std::optional<qint64> episode, std::optional<QString> episodeTitle)
{
    VideoFile file;
    // Counted before the append, so the first file of "Nuit" is "media-Nuit-file-1", named
    // "fichier-1.mkv".
    file.id = item.media.id + QStringLiteral("-file-") + QString::number(item.files.size() + 1);
    file.mediaID = item.media.id;
    file.filename = QStringLiteral("fichier-%1.mkv").arg(item.files.size() + 1);
    // Depends on the number alone, so the first files of two titles have the same path.
    file.path = QStringLiteral("/films/") + file.filename;
    file.season = season;
    file.episode = episode;
    file.episodeTitle = episodeTitle;
    item.files.append(file);
    // A copy: later changes to it do not reach the item.
    return file;
}

void setProgress(LibraryItem& item, const VideoFile& file, double position, double duration, bool watched)
{
    PlaybackProgress progress;
    progress.fileID = file.id;
    progress.mediaID = item.media.id;
    progress.position = position;
    progress.duration = duration;
    progress.watched = watched;
    item.progress.insert(file.id, progress);
}

} // namespace TitleFixtures
