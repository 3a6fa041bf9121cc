#include "HeroTexts.h"

#include "Design/Format.h"

namespace HeroTexts {

namespace {

QString counted(qsizetype count, const QString& word)
{
    return QString::number(count) + QLatin1Char(' ') + word + (count > 1 ? QStringLiteral("s") : QString());
}

std::optional<QString> episodeLabel(const LibraryItem& item)
{
    if (item.media.kind != MediaKind::series)
        return std::nullopt;
    const std::optional<VideoFile> next = item.nextUpFile();
    if (!next || !next->season || !next->episode)
        return std::nullopt;
    if (item.watchedFileCount() < 1)
        return QStringLiteral("Commencer la série");
    return QStringLiteral("Lire S%1E%2")
        .arg(*next->season, 2, 10, QLatin1Char('0'))
        .arg(*next->episode, 2, 10, QLatin1Char('0'));
}

} // namespace

bool isPlayingHere(const LibraryItem& item, const PlayerState& player)
{
    return !player.fileID.isEmpty() && player.mediaID == item.media.id;
}

QString playLabel(const LibraryItem& item, const PlayerState& player)
{
    if (isPlayingHere(item, player))
        return QStringLiteral("En cours · ") + Format::duration(player.position);
    if (const std::optional<PlaybackProgress> resume = item.resumeProgress())
        return QStringLiteral("Reprendre à ") + Format::duration(resume->position);
    if (const std::optional<QString> episode = episodeLabel(item))
        return *episode;
    if (!item.files.isEmpty() && item.watchedFileCount() == item.files.size())
        return QStringLiteral("Revoir");
    return QStringLiteral("Lire");
}

QString playSymbol(const LibraryItem& item, const PlayerState& player)
{
    if (!isPlayingHere(item, player))
        return QStringLiteral("play.fill");
    return player.isPlaying ? QStringLiteral("waveform") : QStringLiteral("pause.fill");
}

QString favoriteLabel(bool favorite)
{
    return favorite ? QStringLiteral("Dans Mes favoris") : QStringLiteral("Mes favoris");
}

QString favoriteSymbol(bool favorite)
{
    return favorite ? QStringLiteral("heart.fill") : QStringLiteral("heart");
}

QStringList metaLineParts(const LibraryItem& item)
{
    QStringList parts;
    if (item.media.year)
        parts.append(QString::number(*item.media.year));
    if (item.media.kind == MediaKind::series) {
        parts.append(counted(item.seasons().size(), QStringLiteral("saison")));
        parts.append(counted(item.files.size(), QStringLiteral("épisode")));
    } else if (const std::optional<QString> runtime = Format::runtime(item.media.runtime)) {
        parts.append(*runtime);
    }
    if (!item.media.genres.isEmpty())
        parts.append(item.media.genres.mid(0, 3).join(QStringLiteral(", ")));
    return parts;
}

} // namespace HeroTexts
