/*
 * Turns a library item into the short texts and the progress fraction of its cards, keeping no
 * state between calls. The continue card's functions start from the next file to play, so its
 * label, stripe and time left agree; each has its own answer when there is no such file.
 */
#include "CardTexts.h"

#include "Design/Format.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

const QString Separator = QStringLiteral(" · ");

} // namespace

namespace CardTexts {

QString posterCaption(const LibraryItem& item)
{
    QStringList parts;
    if (item.media.year)
        parts << QString::number(*item.media.year);
    if (item.media.kind == MediaKind::series) {
        // A series counts its files and never shows a runtime; without files it reads "0 ép.".
        parts << QStringLiteral("%1 ép.").arg(item.files.size());
    } else if (const auto runtime = Format::runtime(item.media.runtime)) {
        parts << *runtime;
    } else if (parts.isEmpty()) {
        // Only a film with neither year nor runtime gets here; a known year stands alone.
        parts << QStringLiteral("Film");
    }
    return parts.join(Separator);
}

bool isUnidentified(const LibraryItem& item)
{
    return item.media.metadataState == MetadataState::unmatched || item.media.metadataState == MetadataState::failed;
}

QString playTitle(const LibraryItem& item)
{
    return item.resumeProgress() ? QStringLiteral("Reprendre") : QStringLiteral("Lire");
}

QString artworkSymbol(const LibraryItem& item)
{
    return item.media.kind == MediaKind::series ? QStringLiteral("tv") : QStringLiteral("film");
}

std::optional<QString> episodeLabel(const LibraryItem& item)
{
    // Parts come before the series test, so a film in parts is labelled too: rank 2 of 3 gives
    // "Partie 2 sur 3".
    if (const std::optional<PartPlace> place = item.currentPart())
        return QStringLiteral("Partie %1 sur %2").arg(place->rank).arg(place->count);
    const auto next = item.nextUpFile();
    if (!next || item.media.kind != MediaKind::series)
        return std::nullopt;
    QStringList parts;
    if (const auto code = next->episodeCode())
        parts << *code;
    if (next->episodeTitle)
        parts << *next->episodeTitle;
    return parts.join(Separator);
}

double continueFraction(const LibraryItem& item)
{
    const auto next = item.nextUpFile();
    if (!next)
        return item.displayProgress();
    const PlaybackProgress progress = item.progressFor(*next);
    // A duration of 1 or less counts as unknown. Position 30 of 120 gives 0.25, and a position
    // past the end gives 1.
    if (progress.duration > 1) {
        const double fraction = progress.position / progress.duration;
        // Clamping would let NaN through, since its comparisons are all false.
        return std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    }
    return progress.watched ? 1 : 0;
}

QString remainingLabel(const LibraryItem& item)
{
    const auto next = item.nextUpFile();
    if (!next)
        return QStringLiteral("Prêt à regarder");
    const PlaybackProgress progress = item.progressFor(*next);
    // Position 0 counts as not begun and falls through to the runtime.
    if (progress.duration > 1 && progress.position > 0)
        return Format::remaining(std::max(progress.duration - progress.position, 0.0));
    // The file's own runtime wins over the title's.
    const auto runtime = Format::runtime(next->runtime ? next->runtime : item.media.runtime);
    return runtime ? QStringLiteral("À commencer · ") + *runtime : QStringLiteral("À commencer");
}

} // namespace CardTexts
