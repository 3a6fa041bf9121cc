/*
 * Turns a transfer snapshot and its context into the French texts of a download row. `statusItems`
 * picks one of three line builders (complete, library file, in progress), and `toVariant` then
 * flattens the items into maps for QML. The quality tags and the episode badge are read from the
 * release name alone, by substring tables and a regular expression. The functions keep no state
 * between calls apart from constant tables and a pattern compiled once.
 */
#include "Views/Downloads/DownloadRowTexts.h"

#include "Design/Format.h"
#include "Models/FrenchCount.h"
#include "Platform/IcuRegex.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Download/TrackerMessage.h"

#include <QLocale>
#include <QVariantMap>
#include <cmath>
#include <unicode/regex.h>
#include <utility>

namespace DownloadRowTexts {

namespace {

using Needles = std::initializer_list<std::pair<const char*, const char*>>;

// Order is priority, since `appendFirst` stops at the first needle found: a name holding both
// "2160p" and "1080p" is tagged "4K". Needles are in upper case because they are compared with the
// upper-cased name.
const Needles ResolutionTags { { "2160P", "4K" }, { "4K", "4K" }, { "1080P", "1080p" }, { "720P", "720p" },
    { "480P", "480p" } };
// "REMUX" comes before "BLURAY" so that a name with both, such as "Film.BluRay.REMUX", is tagged
// "Remux".
const Needles SourceTags { { "REMUX", "Remux" }, { "BLURAY", "Blu-ray" }, { "BDRIP", "BDRip" }, { "WEB-DL", "WEB-DL" },
    { "WEBRIP", "WEBRip" }, { "DVDRIP", "DVDRip" }, { "HDTV", "HDTV" } };

// Adds one label at most, and none when no needle is found, which keeps each group to a single
// tag.
void appendFirst(QStringList& tags, const QString& upper, const Needles& needles)
{
    for (const auto& [needle, label] : needles) {
        if (upper.contains(QLatin1String(needle))) {
            tags.append(QString::fromUtf8(label));
            return;
        }
    }
}

QString ratio(const Torrent& torrent)
{
    // Under one downloaded byte the ratio is given as 0, which avoids a division by zero. 1500
    // bytes sent for 1000 received give 1.5.
    const double value
        = torrent.downloadedBytes >= 1 ? double(torrent.uploadedBytes) / double(torrent.downloadedBytes) : 0.0;
    return QStringLiteral("ratio ") + Format::decimal(value, 2);
}

// The sharing line: state, size, bytes sent and ratio are always there; the rate appears from 1
// upward, and the last item tells the connected peers or that nobody is asking.
QList<StatusItem> completeLine(const Torrent& torrent)
{
    const bool stopped = torrent.status == Torrent::Status::Stopped;
    QList<StatusItem> items {
        stopped ? StatusItem { QStringLiteral("Partage en pause"), Tone::secondary }
                : StatusItem { QStringLiteral("En partage"), Tone::fresh },
        { DownloadEngine::frenchFileSize(torrent.totalBytes) },
        { DownloadEngine::frenchFileSize(torrent.uploadedBytes) + QStringLiteral(" envoyés"), Tone::tertiary, true },
        { ratio(torrent), Tone::tertiary, true },
    };
    if (torrent.uploadRate >= 1)
        items.append({ DownloadEngine::frenchRate(torrent.uploadRate), Tone::fresh, true });
    if (torrent.peersConnected >= 1)
        items.append({ FrenchCount::counted(torrent.peersConnected, u"pair") });
    else
        items.append({ QStringLiteral("aucun demandeur pour l'instant") });
    return items;
}

// For an incomplete transfer whose file belongs to the library. It shows neither percentage nor
// rates, and a status that `isChecking` turns down reads as waiting for verification.
QList<StatusItem> libraryFileLine(const Torrent& torrent)
{
    return {
        { Torrent::isChecking(torrent.status) ? QStringLiteral("Vérification")
                                              : QStringLiteral("En attente de vérification"),
            Tone::secondary },
        { DownloadEngine::frenchFileSize(torrent.totalBytes) },
        { QStringLiteral("fichier de votre médiathèque") },
    };
}

QList<StatusItem> progressLine(const Torrent& torrent, const RowContext& context)
{
    QList<StatusItem> items;
    // A scheduled start is announced only while the transfer is stopped; once it has left that
    // state, the state label takes over even if a date is still set.
    if (context.scheduledStart && torrent.status == Torrent::Status::Stopped)
        items.append({ QStringLiteral("Démarre ") + shortTime(*context.scheduledStart), Tone::accent });
    else
        items.append({ stateLabel(torrent.status), Tone::secondary });
    items.append({ QString::number(wholePercent(torrent.percentDone)) + QStringLiteral(" %"), Tone::tertiary, true });
    items.append({ DownloadEngine::frenchFileSize(torrent.totalBytes) });
    if (torrent.downloadRate >= 1)
        items.append({ DownloadEngine::frenchRate(torrent.downloadRate), Tone::accent, true });
    if (const std::optional<QString> eta = torrent.etaLabel())
        items.append({ *eta });
    // With peers, "2/5 pairs" means two sending out of five connected, and the plural follows the
    // connected number. Without peers, a zero download rate calls for an explanation, and the
    // occupied port is tested first because it is more specific than "connecting". Without peers
    // but with bytes arriving, nothing is added.
    if (torrent.peersConnected >= 1)
        items.append({ QStringLiteral("%1/%2 pair%3")
                           .arg(torrent.peersSending)
                           .arg(torrent.peersConnected)
                           .arg(FrenchCount::pluralS(torrent.peersConnected)) });
    else if (torrent.downloadRate == 0 && context.peerPortTaken)
        items.append({ QStringLiteral("port des pairs occupé"), Tone::gold });
    else if (torrent.downloadRate == 0)
        items.append({ QStringLiteral("connexion aux pairs…") });
    return items;
}

// The switch has no default, so a compiler can warn when a new tone lacks a name. Any value
// outside the enum is undefined behaviour at `Q_UNREACHABLE`.
const char* toneName(Tone tone)
{
    switch (tone) {
    case Tone::tertiary:
        return "tertiary";
    case Tone::secondary:
        return "secondary";
    case Tone::fresh:
        return "fresh";
    case Tone::gold:
        return "gold";
    case Tone::accent:
        return "accent";
    }
    Q_UNREACHABLE();
}

} // namespace

int wholePercent(double percentDone)
{
    // Truncating rather than rounding keeps 0.996 at 99, so that the row does not read 100 % while
    // `isComplete` is still false.
    return int(std::trunc(percentDone * 100.0));
}

QStringList qualityTags(const QString& name)
{
    // Only the table lookups use the upper-cased copy; the language label is read from the name as
    // given.
    const QString upper = name.toUpper();
    QStringList tags;
    appendFirst(tags, upper, ResolutionTags);
    if (const std::optional<QString> french = ReleaseResult::frenchLabelOf(name))
        tags.append(*french);
    appendFirst(tags, upper, SourceTags);
    return tags;
}

QString notice(const std::optional<QString>& daemonError, const std::optional<QString>& trackerProblem)
{
    // Without a daemon error, the tracker's problem is the notice, or an empty string when there
    // is none either.
    if (!daemonError)
        return trackerProblem.value_or(QString());
    const QString read = TrackerMessage::readable(*daemonError);
    // The readable form replaces the daemon's words in two cases: they state a ratio shortfall, or
    // their reading equals the known tracker problem. An absent `trackerProblem` never equals a
    // text. Any other error is shown exactly as the daemon wrote it.
    if (TrackerMessage::ratioShortfall(*daemonError) || read == trackerProblem)
        return read;
    return *daemonError;
}

std::optional<QString> episodeBadge(const QString& name)
{
    // Compiled on the first call and reused. The episode part is optional: "Show.S01E05" gives
    // groups 01 and 05, hence "S01 E05", whereas "Show.S02" gives "Saison 2". The pattern is not
    // anchored, so the first match anywhere in the name counts.
    static const auto pattern = IcuRegex::compiledExactCase(QStringLiteral("[Ss](\\d{1,2})(?:[Ee](\\d{1,3}))?"));
    const std::optional<IcuRegex::UnitMatch> match = IcuRegex::firstMatch(pattern.get(), name);
    if (!match)
        return std::nullopt;
    const std::optional<int> season = IcuRegex::groupInteger(*match, 1);
    if (!season)
        return std::nullopt;
    // Two digits are a minimum, not a limit: episode 105 prints as "E105".
    if (const std::optional<int> episode = IcuRegex::groupInteger(*match, 2))
        return QString::asprintf("S%02d E%02d", *season, *episode);
    return QStringLiteral("Saison %1").arg(*season);
}

QString stateLabel(Torrent::Status status)
{
    // Waiting for a check and checking share one label here, unlike in `libraryFileLine`, which
    // words the waiting differently.
    switch (status) {
    case Torrent::Status::Stopped:
        return QStringLiteral("En pause");
    case Torrent::Status::CheckWait:
    case Torrent::Status::Checking:
        return QStringLiteral("Vérification");
    case Torrent::Status::DownloadWait:
        return QStringLiteral("En attente");
    case Torrent::Status::Downloading:
        return QStringLiteral("Téléchargement");
    case Torrent::Status::SeedWait:
        return QStringLiteral("Partage en attente");
    case Torrent::Status::Seeding:
        return QStringLiteral("Partage");
    }
    Q_UNREACHABLE();
}

QList<StatusItem> statusItems(const Torrent& torrent, const RowContext& context)
{
    QList<StatusItem> items;
    // Completion is tested first, so a library file that has reached 100 % gets the sharing line
    // and not the verification one.
    if (isComplete(torrent))
        items = completeLine(torrent);
    else if (context.seedsLibraryFile)
        items = libraryFileLine(torrent);
    else
        items = progressLine(torrent, context);
    // Added last and whichever line was built, so a blocked transfer is marked even when it is
    // complete.
    if (context.hasTrackerProblem)
        items.append({ QStringLiteral("bloqué"), Tone::gold });
    return items;
}

QVariantList toVariant(const QList<StatusItem>& items)
{
    QVariantList list;
    for (const StatusItem& item : items) {
        list.append(QVariantMap { { QStringLiteral("text"), item.text },
            { QStringLiteral("tone"), QString::fromLatin1(toneName(item.tone)) },
            { QStringLiteral("fixedDigits"), item.fixedDigits } });
    }
    return list;
}

QString shortTime(const QDateTime& date)
{
    // Converted to local time first, so a date held in UTC shows the hour of the user's clock.
    return QLocale().toString(date.toLocalTime().time(), QLocale::ShortFormat);
}

} // namespace DownloadRowTexts
