/*
 * Turns one file of a series into the texts, marks and progress stripe that its row displays.
 * EpisodeRowState::of() takes the file's progress from the series once and derives the watched
 * mark, the stripe and the resume hint from that same copy. The badge functions stand apart
 * because they depend on the disk, whose answers the caller passes in as two flags.
 */
#include "Detail/EpisodeRowState.h"

#include "Design/Format.h"

#include <algorithm>

namespace {

// Below this, a stored duration is a placeholder, not a length.
constexpr double KnownDurationAbove = 1; // seconds
// The stripe stays hidden until playback is really under way.
constexpr double StripeFromFraction = 0.005;

struct Stripe
{
    bool shown = false;
    double value = 0;
};

Stripe stripeOf(const PlaybackProgress& progress)
{
    // Without a known length the stripe is all or nothing: full for a watched file, hidden
    // otherwise. Returning here also keeps a zero duration out of the division below.
    if (progress.duration <= KnownDurationAbove)
        return { progress.watched, progress.watched ? 1.0 : 0.0 };
    // 10 s into 2400 s gives about 0.004 and stays hidden; 24 s gives 0.01 and shows. A position
    // past the end is clamped to 1.
    const double fraction = progress.position / progress.duration;
    // A negative or NaN fraction fails the comparison and hides the stripe.
    if (!(fraction > StripeFromFraction))
        return {};
    return { true, std::clamp(fraction, 0.0, 1.0) };
}

std::optional<QString> resumeHintOf(const PlaybackProgress& progress)
{
    if (!LibraryItem::isInProgress(progress))
        return std::nullopt;
    QString hint = QStringLiteral("Reprendre à ") + Format::duration(progress.position);
    // Without a known length there is nothing honest to say about what is left.
    if (progress.duration > KnownDurationAbove)
        hint += QStringLiteral(" · ") + Format::remaining(std::max(progress.duration - progress.position, 0.0));
    return hint;
}

std::optional<QString> ratingOf(const VideoFile& file)
{
    // Written as a negated comparison so that a NaN rating counts as none too.
    if (!file.episodeRating || !(*file.episodeRating > 0))
        return std::nullopt;
    return QString::asprintf("%.1f", *file.episodeRating);
}

} // namespace

EpisodeRowState EpisodeRowState::of(const LibraryItem& series, const VideoFile& file)
{
    const PlaybackProgress progress = series.progressFor(file);
    const Stripe stripe = stripeOf(progress);
    EpisodeRowState state;
    state.watched = progress.watched;
    state.inProgress = LibraryItem::isInProgress(progress);
    state.stripeShown = stripe.shown;
    state.stripeValue = stripe.value;
    state.episodeCode = file.episodeCode();
    state.title = file.episodeTitle.value_or(file.filename);
    state.still = file.episodeStill.value_or(series.media.backdropURL.value_or(QString()));
    state.runtimeText = Format::runtime(file.runtime);
    state.airDateText = Format::airDate(file.episodeAirDate);
    state.ratingText = ratingOf(file);
    state.sizeText = Format::fileSize(file.size);
    if (file.episodeOverview && !file.episodeOverview->isEmpty())
        state.overview = file.episodeOverview;
    state.resumeHint = resumeHintOf(progress);
    state.playTitle = state.inProgress ? QStringLiteral("Reprendre") : QStringLiteral("Lire");
    state.watchedToggleTitle
        = state.watched ? QStringLiteral("Marquer comme non vu") : QStringLiteral("Marquer comme vu");
    return state;
}

std::optional<QString> EpisodeBadge::text(bool filePresent, bool hollow)
{
    // Tested first because both flags can be against the file: EpisodeRowModel::askPresence()
    // updates the presence but carries the last hollow verdict along.
    if (!filePresent)
        return QStringLiteral("Fichier manquant");
    if (hollow)
        return QStringLiteral("Téléchargement inachevé");
    return std::nullopt;
}

QString EpisodeBadge::symbol(bool filePresent, bool hollow)
{
    return filePresent && hollow ? QStringLiteral("exclamationmark.triangle.fill") : QString();
}
