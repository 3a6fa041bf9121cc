/*
 * Ranks the subtitles offered for a video and picks one. Names are reduced to a fingerprint of
 * resolution, source and release group, and two fingerprints are compared for affinity. The score
 * adds that affinity to the hash match, the service's flags, the rating and the downloads. Picking
 * first drops the candidates that must not be used, then keeps the highest score among the others.
 */
#include "Services/Subtitles/SubtitlePicker.h"

#include "Models/Text.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

struct Rule
{
    QStringList needles;
    const char* value;
};

bool subtitlePickerContainsAny(const QString& text, const QStringList& needles)
{
    return std::any_of(needles.begin(), needles.end(), [&text](const QString& n) { return text.contains(n); });
}

int subtitlePickerResolutionOf(const QString& lower)
{
    // Tried from top to bottom, so a name holding both "2160p" and "1080p" counts as 2160.
    static const std::pair<QStringList, int> rules[] = {
        { { "2160p", "uhd", "4k" }, 2160 },
        { { "1080p" }, 1080 },
        { { "720p" }, 720 },
        { { "480p" }, 480 },
    };
    for (const auto& [needles, value] : rules) {
        if (subtitlePickerContainsAny(lower, needles))
            return value;
    }
    // Zero stands for an unknown resolution, which affinity does not count as a match.
    return 0;
}

std::optional<QString> sourceOf(const QString& lower)
{
    // Spellings of one family share a value, so a "BRRip" and a "BluRay" release agree on their
    // source. The first family found wins.
    static const Rule rules[] = {
        { { "web" }, "web" },
        { { "bluray", "blu-ray", "brrip", "bdrip", "remux" }, "bluray" },
        { { "hdtv", "pdtv" }, "hdtv" },
        { { "dvdrip", "dvdscr" }, "dvd" },
    };
    for (const Rule& rule : rules) {
        if (subtitlePickerContainsAny(lower, rule.needles))
            return QString::fromLatin1(rule.value);
    }
    return std::nullopt;
}

/// The text after the last "-" once the last dotted part (the extension) is removed: a release
/// name without extension therefore loses its last dotted part too.
std::optional<QString> groupOf(const QString& lower)
{
    // "film.1080p.web-abcd.srt" gives "abcd". Without ".srt", the cut falls before "web-abcd", no
    // dash is left and there is no group.
    const qsizetype dot = lower.lastIndexOf(u'.');
    const QString stem = dot > 0 ? lower.left(dot) : lower;
    const qsizetype dash = stem.lastIndexOf(u'-');
    if (dash < 0)
        return std::nullopt;
    const QStringView group = Text::trimmedOfBlanks(QStringView(stem).sliced(dash + 1));
    const bool alphanumeric = std::all_of(group.begin(), group.end(), [](QChar c) { return c.isLetterOrNumber(); });
    // The lower bound also discards the end of "web-dl", whose "dl" is no group, and an empty
    // group, which the character test alone would accept.
    if (group.size() < 3 || group.size() > 20 || !alphanumeric)
        return std::nullopt;
    return group.toString();
}

// Lower case, as the candidate's format is lowered before the lookup.
const QStringList AcceptedFormats = { "srt", "ass", "ssa", "vtt", "sub", "smi", "txt" };

/// rating × 8 truncated; a rating that is not finite or leaves the range counts 0.
qint64 ratingTerm(double rating)
{
    // A rating of 7.9 gives 63.2, so 63. The bounds are checked before the conversion because
    // turning a NaN or an out-of-range double into an integer is undefined.
    const double scaled = std::trunc(rating * 8);
    if (!std::isfinite(scaled) || std::abs(scaled) > 1e15)
        return 0;
    return qint64(scaled);
}

} // namespace

ReleaseFingerprint::ReleaseFingerprint(const QString& name)
{
    const QString lower = name.toLower();
    resolution = subtitlePickerResolutionOf(lower);
    source = sourceOf(lower);
    group = groupOf(lower);
}

int ReleaseFingerprint::affinity(const QString& a, const QString& b)
{
    const ReleaseFingerprint first(a);
    const ReleaseFingerprint second(b);
    int total = 0;
    // Two absent groups compare equal, so the presence test keeps names that reveal nothing from
    // earning points; the two tests below do the same. A full match is worth 300.
    if (first.group && first.group == second.group)
        total += 180;
    if (first.resolution >= 1 && first.resolution == second.resolution)
        total += 60;
    if (first.source && first.source == second.source)
        total += 60;
    return total;
}

namespace SubtitlePicker {

// For a candidate without a hash match: same group and resolution 240, trusted 50, rating 8 gives
// 64, 1000 downloads give 75 and srt 20, so 449. A hash match alone brings 1000.
qint64 score(const SubtitleCandidate& candidate, const QString& videoName, bool hearingImpaired)
{
    qint64 total = candidate.matchedByHash ? 1000 : 0;
    total += ReleaseFingerprint::affinity(
        videoName, candidate.releaseName.isEmpty() ? candidate.fileName : candidate.releaseName);
    if (candidate.foreignPartsOnly)
        total -= 400;
    // Costs the same both ways: captions for the hearing impaired when not wanted, or their
    // absence when wanted.
    if (candidate.hearingImpaired != hearingImpaired)
        total -= 60;
    if (candidate.fromTrusted)
        total += 50;
    total += ratingTerm(candidate.rating);
    // The logarithm of 0 is minus infinity, which has no integer value. Its slow growth gives 100
    // downloads 50 points and 10000 just 100.
    if (candidate.downloads >= 1)
        total += qint64(std::log10(double(candidate.downloads)) * 25);
    if (candidate.format.toLower() == u"srt")
        total += 20;
    return total;
}

std::optional<SubtitleCandidate> best(
    const QList<SubtitleCandidate>& candidates, const QString& videoName, bool hearingImpaired)
{
    // Points into the caller's list, which does not change during the loop; the winner is copied
    // on return.
    const SubtitleCandidate* chosen = nullptr;
    qint64 chosenScore = 0;
    for (const SubtitleCandidate& candidate : candidates) {
        // These are barred before scoring, so not even a hash match brings one back. If none
        // passes, there is no result.
        if (candidate.flaggedBad || candidate.machineTranslated
            || !AcceptedFormats.contains(candidate.format.toLower()))
            continue;
        const qint64 value = score(candidate, videoName, hearingImpaired);
        // The first accepted candidate is taken even with a negative score. Equal scores go to the
        // more downloaded one, and if those are equal too, the earlier stays.
        const bool better
            = !chosen || value > chosenScore || (value == chosenScore && candidate.downloads > chosen->downloads);
        if (better) {
            chosen = &candidate;
            chosenScore = value;
        }
    }
    return chosen ? std::optional(*chosen) : std::nullopt;
}

} // namespace SubtitlePicker
