/*
 * Gets a subtitle for one video file: it looks in the store, searches by hash and by title, picks
 * a candidate, downloads it and saves it. `fetch` is the gate that admits one fetch per file id
 * and keeps the working flag, `fetchUnderWay` runs the network steps, and `keep` turns the
 * download into budget, ledger and store changes. The service may be destroyed during a wait, so
 * the coroutines test a `QPointer` before they touch members again. The setters at the end emit
 * their signal when the value really changes.
 */
#include "Services/Subtitles/SubtitleService.h"

#include "Models/Text.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/OutsideReading.h"
#include "Services/Playback/PlaybackLog.h"
#include "Services/Subtitles/LanguageTag.h"
#include "Services/Subtitles/MovieHash.h"
#include "Services/Subtitles/SubtitlePicker.h"
#include "Services/Subtitles/SubtitleStore.h"
#include "Services/Subtitles/SweepRun.h"

#include <QCoroFuture>
#include <QDir>
#include <QPointer>
#include <algorithm>

namespace {

using SubtitleServiceQuery = OpenSubtitlesClient::Query;

/// The title search of a file: the IMDb id when known, else the title, with the year of a film.
SubtitleServiceQuery metadataQuery(const Media& media, const VideoFile& file, const QString& langue)
{
    QString title = Text::nilIfEmpty(media.originalTitle.value_or(QString())).value_or(media.title);
    // The year narrows a title search, so it is added when no id can do that: a film "Solaris" of
    // 1972 is searched as "Solaris 1972" without an id, and as "Solaris" beside its id.
    if (!media.imdbID && media.kind == MediaKind::movie && media.year)
        title += QStringLiteral(" %1").arg(*media.year);
    return SubtitleServiceQuery {
        .language = langue, .imdbID = media.imdbID, .title = title, .season = file.season, .episode = file.episode
    };
}

/// Hash matches first (the sort is stable), then each id once, at its first place.
QList<SubtitleCandidate> hashFirstOnce(QList<SubtitleCandidate> candidates)
{
    // Partitioning before the duplicates go lets a hash-matched copy win over an unmarked one with
    // the same id: [A, B, A by hash, C] becomes [A by hash, A, B, C], then [A by hash, B, C].
    std::stable_partition(candidates.begin(), candidates.end(), [](const auto& c) { return c.matchedByHash; });
    QSet<QString> seen;
    QList<SubtitleCandidate> unique;
    for (SubtitleCandidate& candidate : candidates) {
        if (!seen.contains(candidate.id)) {
            seen.insert(candidate.id);
            unique.append(std::move(candidate));
        }
    }
    return unique;
}

/// The two searches of a fetch: by movie hash when the file gives one, then by IMDb id or title.
/// Nothing found while a search failed is that search's failure, not an absence.
QCoro::Task<Result<QList<SubtitleCandidate>, HTTPError>> rechercher(
    OpenSubtitlesClient client, LibraryItem item, VideoFile file, QString langue)
{
    QList<SubtitleCandidate> found;
    std::optional<HTTPError> failure;
    // Answers add up while failures replace one another, so when both searches fail the title
    // search's error is the one reported.
    const auto gather = [&](const Result<QList<SubtitleCandidate>, HTTPError>& answer) {
        if (answer)
            found += *answer;
        else
            failure = answer.error();
    };
    // A film is outside data: its reading never holds the quit.
    QFuture<std::optional<std::optional<MovieHash::Fingerprint>>> hashing
        = OutsideReading::run([path = file.path] { return MovieHash::compute(path); }, OutsideReading::Lane::shared);
    // The outer optional comes from the outside reading, the inner one from `compute`. Both
    // absences are folded into one below, and the fetch then goes on with the title search alone.
    const std::optional<std::optional<MovieHash::Fingerprint>> hashed = co_await hashing;
    const std::optional<MovieHash::Fingerprint> fingerprint = hashed.value_or(std::nullopt);
    if (fingerprint) {
        auto byHash = client.search(
            SubtitleServiceQuery { .language = langue, .hash = fingerprint->hash, .size = fingerprint->size });
        const Result<QList<SubtitleCandidate>, HTTPError> hashed = co_await byHash;
        gather(hashed);
    }
    auto byTitle = client.search(metadataQuery(item.media, file, langue));
    const Result<QList<SubtitleCandidate>, HTTPError> titled = co_await byTitle;
    gather(titled);
    if (found.isEmpty() && failure)
        co_return *failure;
    co_return hashFirstOnce(std::move(found));
}

} // namespace

// The probe receives a callable that asks `player` for its library, so `player` has to outlive
// this service, as do the settings, the clock and the HTTP client. The ledger and quota files sit
// in the same folder as the subtitles.
SubtitleService::SubtitleService(
    AppSettings& settings, HTTPClient& http, PlaybackLog& player, Clock& clock, Options options, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
    , m_client { &http, options.searchRoot, options.allowLoopbackHTTP }
    , m_ledger(QDir(SubtitleStore::directory()).filePath(QStringLiteral("etat.json")), options.ledgerSaveDelay)
    , m_budget(QDir(SubtitleStore::directory()).filePath(QStringLiteral("quota.json")), options.zone)
    , m_probe([&player] { return player.library(); })
    , m_maximumImportBytes(options.maximumImportBytes)
{
}

SubtitleService::~SubtitleService()
{
    // The sweep's coroutines share ownership of their `SweepRun`, so the cancel mark set here can
    // still be read by one that resumes after the service is gone.
    cancelSweep();
}

QString SubtitleService::language() const
{
    const QString preferred = Text::trimmedOfBlanks(m_settings.preferredSubtitleLanguage()).toString();
    if (!preferred.isEmpty())
        return preferred;
    return LanguageTag::normalize(m_settings.metadataLanguage());
}

QCoro::Task<SubtitleFetch> SubtitleService::fetch(LibraryItem item, VideoFile file, bool manual)
{
    // The store is consulted before the setting, so a subtitle already on disk is returned even
    // with automatic subtitles off, and a manual fetch does not download it again.
    if (auto stored = SubtitleStore::existing(file.id, language()))
        co_return SubtitleFetch::storedAt(*stored);
    // `manual` lifts the setting but not the guard against a second fetch of the same file.
    if ((!m_settings.autoSubtitles() && !manual) || m_enCours.contains(file.id))
        co_return SubtitleFetch {};
    // No suspension between the test above and this insertion: a second fetch of the file
    // started meanwhile is turned away.
    m_enCours.insert(file.id);
    setWorking(true);
    QPointer self(this);
    // Copied because `file` is moved into the inner coroutine, while `leave` needs the id
    // afterwards.
    const QString fileID = file.id;
    auto underWay = fetchUnderWay(std::move(item), std::move(file), manual);
    SubtitleFetch outcome = co_await underWay;
    if (self)
        self->leave(fileID);
    co_return outcome;
}

// Runs the steps from the cheapest refusal to the download, and reports each early end as its own
// outcome. It relies on `fetch` having entered the file in `m_enCours`, and leaves its removal to
// `fetch`.
QCoro::Task<SubtitleFetch> SubtitleService::fetchUnderWay(LibraryItem item, VideoFile file, bool manual)
{
    QPointer self(this);
    if (!m_budget.allows(m_clock.now())) {
        publishBudget();
        qCInfo(lcSousTitres) << "Recherche différée : limite de téléchargement du jour atteinte.";
        co_return SubtitleFetch::only(SubtitleFetch::Outcome::limitReached);
    }
    // Read once, so the search and the stored file name agree even if the setting changes during
    // the waits.
    const QString langue = language();
    auto searching = rechercher(m_client, item, file, langue);
    const Result<QList<SubtitleCandidate>, HTTPError> candidates = co_await searching;
    if (!self)
        co_return SubtitleFetch {};
    // A search that could not run says nothing of the file: no "not found" is recorded.
    if (!candidates)
        co_return SubtitleFetch::failure(candidates.error().description());
    if (manual)
        m_ledger.forget(file.id); // an earlier "not found" does not outlive a search the user asked for
    const auto chosen = SubtitlePicker::best(*candidates, file.filename, false);
    if (!chosen) {
        qCInfo(lcSousTitres).noquote() << "Aucun sous‑titre convenable pour" << file.filename;
        // This entry keeps the sweep away from the file until `NotFoundRetry` has passed.
        m_ledger.record(SubtitleLedger::State::notFound, file.id, m_clock.now());
        co_return SubtitleFetch::only(SubtitleFetch::Outcome::notFound);
    }
    auto downloading = m_client.download(*chosen);
    OpenSubtitlesClient::Download download = co_await downloading;
    if (!self)
        co_return SubtitleFetch {};
    co_return keep(download, *chosen, file, langue);
}

// Has no suspension point, so the caller's liveness test just before the call holds throughout.
SubtitleFetch SubtitleService::keep(const OpenSubtitlesClient::Download& download, const SubtitleCandidate& chosen,
    const VideoFile& file, const QString& langue)
{
    using Kind = OpenSubtitlesClient::Download::Kind;
    if (download.kind == Kind::refused) {
        // The database's limit is reached: insisting could get the connection blocked.
        m_budget.block(m_clock.now());
        publishBudget();
        cancelSweep();
        return SubtitleFetch::only(SubtitleFetch::Outcome::limitReached);
    }
    // An unusable download is treated like a search without a result, and returns before the
    // budget is charged.
    if (download.kind == Kind::unusable) {
        m_ledger.record(SubtitleLedger::State::notFound, file.id, m_clock.now());
        return SubtitleFetch::only(SubtitleFetch::Outcome::notFound);
    }
    // Charged before the save, because the download has taken place even if the disk then refuses
    // the file. A failed save writes no ledger entry, so the file is not taken as settled on that
    // account.
    m_budget.spend(m_clock.now());
    publishBudget();
    const auto stored = SubtitleStore::save(download.text, file.id, langue, chosen.format);
    if (!stored)
        return SubtitleFetch::failure(QStringLiteral("le fichier n'a pas pu être enregistré."));
    m_ledger.record(SubtitleLedger::State::fetched, file.id, m_clock.now());
    setFetchedCount(m_fetchedCount + 1);
    qCInfo(lcSousTitres).noquote() << "Sous‑titres rapportés pour" << file.filename << ":" << chosen.fileName;
    return SubtitleFetch::storedAt(*stored);
}

void SubtitleService::leave(const QString& fileID)
{
    m_enCours.remove(fileID);
    // With fetches of A and B under way, the end of A leaves the flag true; the end of B clears
    // it.
    setWorking(!m_enCours.isEmpty());
}

void SubtitleService::publishBudget()
{
    const QString summary = m_budget.budget().summary();
    if (m_budgetSummary == summary)
        return;
    m_budgetSummary = summary;
    Q_EMIT budgetSummaryChanged();
}

// The sweep's three properties are all derived from this optional and share one signal. Clearing a
// value that is already empty stays silent, so `cancelSweep` may call this with no sweep running.
void SubtitleService::setSweepProgress(const std::optional<SweepProgress>& value)
{
    if (m_sweepProgress == value)
        return;
    m_sweepProgress = value;
    Q_EMIT sweepProgressChanged();
}

void SubtitleService::setWorking(bool value)
{
    if (m_isWorking == value)
        return;
    m_isWorking = value;
    Q_EMIT isWorkingChanged();
}

void SubtitleService::setFetchedCount(int value)
{
    if (m_fetchedCount == value)
        return;
    m_fetchedCount = value;
    Q_EMIT fetchedCountChanged();
}
