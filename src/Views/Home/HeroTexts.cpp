/*
 * Turns a library title and the player's state into the banner's texts and symbol names. The
 * functions keep no state; playLabel and playSymbol both rest on isPlayingHere, so they agree on
 * which title is loaded.
 */
#include "HeroTexts.h"

#include "Design/Format.h"
#include "Detail/TitleActions.h"
#include "Models/FrenchCount.h"

namespace HeroTexts {

namespace {

QString heroTextsCounted(qsizetype count, const QString& word)
{
    return QString::number(count) + QLatin1Char(' ') + word + FrenchCount::pluralS(count);
}

} // namespace

bool isPlayingHere(const LibraryItem& item, const PlayerState& player)
{
    // The file is tested first, so an empty player never matches, whatever its mediaID.
    return !player.fileID.isEmpty() && player.mediaID == item.media.id;
}

QString playLabel(const LibraryItem& item, const PlayerState& player)
{
    // The position is passed only for a title loaded here, paused or not; otherwise the label has
    // to come from the item alone.
    return TitleActions::playLabel(
        item, isPlayingHere(item, player) ? std::optional<double>(player.position) : std::nullopt);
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
        // Both counts come from the library's own seasons and files, so they tell what is owned,
        // not how long the series is.
        parts.append(heroTextsCounted(item.seasons().size(), QStringLiteral("saison")));
        parts.append(heroTextsCounted(item.files.size(), QStringLiteral("épisode")));
    } else if (const std::optional<QString> runtime = Format::runtime(item.media.runtime)) {
        parts.append(*runtime);
    }
    // Unknown pieces are left out, not kept as blanks: a film from 2019 with one genre and no
    // runtime gives two parts.
    if (!item.media.genres.isEmpty())
        parts.append(item.media.genres.mid(0, 3).join(QStringLiteral(", ")));
    return parts;
}

} // namespace HeroTexts
