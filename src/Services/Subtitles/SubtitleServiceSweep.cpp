// The background sweep of the subtitle service: scheduling, passes, order and forgetting.
#include "Models/FrenchCount.h"
#include "Persistence/AppSettings.h"
#include "Platform/Background.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Subtitles/SubtitleNeed.h"
#include "Services/Subtitles/SubtitleService.h"
#include "Services/Subtitles/SubtitleStore.h"
#include "Services/Subtitles/SweepRun.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace {

using SweepPair = SubtitleService::SweepPair;

/// The longest run of settled files examined without returning to the event loop.
constexpr std::chrono::milliseconds SettledSlice { 10 };

/// 0 for a file in progress, 1 for a favourite title's file, 2 for the rest.
int rankOf(const SweepPair& pair)
{
    // Tested before the favourite mark, so a file in progress ranks 0 whether or not its title is
    // a favourite.
    if (LibraryItem::isInProgress(pair.item->progressFor(*pair.file)))
        return 0;
    return pair.item->userData.favorite ? 1 : 2;
}

/// The places (item, file) of the files that still exist on disk, in the items' order. Reads the disk.
QList<std::pair<qsizetype, qsizetype>> subtitleServiceSweepExistingFiles(const QList<LibraryItem>& items)
{
    // Positions rather than pointers: this runs on the background task's own copy of the list, and
    // `runPass` applies the positions to the equal list it keeps.
    QList<std::pair<qsizetype, qsizetype>> places;
    for (qsizetype i = 0; i < items.size(); ++i) {
        for (qsizetype f = 0; f < items[i].files.size(); ++f) {
            if (QFileInfo(items[i].files[f].path).isFile())
                places.append({ i, f });
        }
    }
    return places;
}

} // namespace

// Computes each rank once, sorts small keys, then uses the saved index to rebuild the list. For
// example A (neither, newest), B (in progress, oldest) and C (favourite) come out as B, C, A: the
// date counts only between equal ranks.
QList<SweepPair> SubtitleService::order(QList<SweepPair> pairs)
{
    struct Keyed
    {
        int rank;
        QDateTime added;
        qsizetype index;
    };
    QList<Keyed> keys;
    keys.reserve(pairs.size());
    for (qsizetype i = 0; i < pairs.size(); ++i)
        keys.append({ rankOf(pairs[i]), pairs[i].file->addedAt, i });
    std::stable_sort(keys.begin(), keys.end(),
        [](const Keyed& a, const Keyed& b) { return a.rank != b.rank ? a.rank < b.rank : a.added > b.added; });
    QList<SweepPair> ordered;
    ordered.reserve(pairs.size());
    for (const Keyed& key : keys)
        ordered.append(pairs[key.index]);
    return ordered;
}

void SubtitleService::startSweep(QList<LibraryItem> items, std::chrono::milliseconds delay)
{
    if (!m_settings.autoSubtitles() || m_sweep)
        return;
    // The slot is filled before the coroutine starts, so another call during the wait is turned
    // away. The same run is handed over so that `launchSweep` can later recognise its own slot.
    m_sweep = std::make_shared<SweepRun>();
    launchSweep(std::move(items), delay, m_sweep);
}

QCoro::Task<> SubtitleService::launchSweep(
    QList<LibraryItem> items, std::chrono::milliseconds delay, std::shared_ptr<SweepRun> run)
{
    QPointer self(this);
    auto waiting = run->sleep(m_clock, delay);
    co_await waiting;
    // Asks the run, which this frame co-owns, and not a member: the service may have been
    // destroyed during the wait.
    if (run->isCancelled())
        co_return;
    if (self) {
        auto pass = self->runPass(std::move(items), SweepPause, run);
        co_await pass;
    }
    // A cancel may have emptied the slot and a new `startSweep` filled it again; the comparison
    // keeps an old launch from clearing the newer one.
    if (self && self->m_sweep == run)
        self->m_sweep.reset();
}

QCoro::Task<> SubtitleService::runSweep(QList<LibraryItem> items, std::chrono::milliseconds pause)
{
    auto pass = runPass(std::move(items), pause, std::make_shared<SweepRun>());
    co_await pass;
}

QCoro::Task<> SubtitleService::runPass(
    QList<LibraryItem> items, std::chrono::milliseconds pause, std::shared_ptr<SweepRun> run)
{
    QPointer self(this);
    // A loop, not a single test: several callers may wait for the same pass, and by the time this
    // one resumes another may have taken the slot.
    while (self && self->m_pass) {
        // The pass under way covers the library; one that was stopped is let finish its file first.
        if (!self->m_pass->isCancelled())
            co_return;
        // Held locally because the finishing pass resets `m_pass` while this coroutine still waits
        // on its `finished`.
        const std::shared_ptr<SweepRun> previous = self->m_pass;
        auto finishing = previous->finished.wait();
        co_await finishing;
    }
    if (!self || run->isCancelled())
        co_return;
    // No suspension separates the loop's last test from this line, so two passes cannot both claim
    // the slot.
    m_pass = run;
    const QList<LibraryItem> library = std::move(items);
    // Testing every path touches the disk, so it is done away from the GUI thread.
    QFuture<QList<std::pair<qsizetype, qsizetype>>> listing
        = Background::run([library] { return subtitleServiceSweepExistingFiles(library); });
    const QList<std::pair<qsizetype, qsizetype>> places = co_await listing;
    if (self && !run->isCancelled()) {
        // The pairs point into `library`, which this frame keeps unchanged until the walk is over.
        QList<SweepPair> pairs;
        pairs.reserve(places.size());
        for (const auto& [item, file] : places)
            pairs.append({ &library.at(item), &library.at(item).files.at(file) });
        auto walking = self->walk(order(std::move(pairs)), pause, run);
        co_await walking;
    }
    // Let go of the slot before telling a waiting pass, which takes it at once.
    if (self && self->m_pass == run)
        self->m_pass.reset();
    // Reached after a cancel or the service's destruction too, since waiters depend on it. The
    // early returns above need no signal: their run was never put in `m_pass`, where waiters find
    // it.
    run->finished.fire();
}

// Examines the files one by one and publishes the position. The pairs must stay valid throughout,
// which `runPass` ensures by keeping its frame, and the library in it, until this ends.
QCoro::Task<> SubtitleService::walk(
    QList<SweepPair> work, std::chrono::milliseconds pause, std::shared_ptr<SweepRun> run)
{
    QPointer self(this);
    const QString langue = language();
    publishBudget();
    const int total = int(work.size());
    setSweepProgress(SweepProgress { 0, total });
    QElapsedTimer slice;
    slice.start();
    for (int i = 0; i < total; ++i) {
        // Cancellation is noticed between files: the file under examination is finished first.
        if (run->isCancelled()) {
            setSweepProgress(std::nullopt);
            co_return;
        }
        setSweepProgress(SweepProgress { i + 1, total });
        auto examining = examine(work.at(i), langue);
        const bool fetched = co_await examining;
        if (!self)
            co_return;
        // True after any attempted fetch, even one that found nothing, so the pause spaces out the
        // attempts and not just the successes.
        if (fetched) {
            auto pausing = run->sleep(m_clock, pause);
            co_await pausing;
            // Without the restart the pause of 1500 ms would count against the 10 ms slice, and
            // the next settled file would yield at once.
            slice.restart();
        } else if (slice.hasExpired(SettledSlice.count())) {
            // Settled files follow one another without a wait: let the interface breathe.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            slice.restart();
        }
        if (!self)
            co_return;
    }
    qCInfo(lcSousTitres).noquote() << QStringLiteral("Passe de sous‑titres terminée : %1 rapporté%2")
                                          .arg(FrenchCount::counted(m_fetchedCount, u"fichier"),
                                              FrenchCount::pluralS(m_fetchedCount));
    setSweepProgress(std::nullopt);
}

// A "not found" settles a file for 14 days: after 13 days it is skipped, after 15 it is examined
// again. Other states settle it whatever their age.
bool SubtitleService::isSettled(const QString& fileID, const QDateTime& now) const
{
    const auto entry = m_ledger.entry(fileID);
    if (!entry)
        return false;
    if (entry->state != SubtitleLedger::State::notFound)
        return true;
    return entry->date.secsTo(now) <= NotFoundRetry.count();
}

// Goes from the cheapest test to the dearest: the ledger, the store, a probe of the media, then
// the network. Each earlier answer spares the later steps.
QCoro::Task<bool> SubtitleService::examine(SweepPair pair, QString langue)
{
    QPointer self(this);
    const VideoFile& file = *pair.file;
    if (isSettled(file.id, m_clock.now()))
        co_return false;
    // The subtitle is there but the ledger does not say so; recording it lets the next pass stop
    // at the first test.
    if (SubtitleStore::existing(file.id, langue)) {
        m_ledger.record(SubtitleLedger::State::fetched, file.id, m_clock.now());
        co_return false;
    }
    auto probing = m_probe.tracks(file.path, ProbeTimeout);
    const auto tracks = co_await probing;
    // A probe without an answer records nothing, so the file stays open for a later pass.
    if (!self || !tracks)
        co_return false;
    if (!SubtitleNeed::needsExternalSubtitles(
            tracks->audioLanguages, tracks->subtitleLanguages, file.filename, langue)) {
        m_ledger.record(SubtitleLedger::State::selfSufficient, file.id, m_clock.now());
        co_return false;
    }
    auto fetching = fetch(*pair.item, file, false);
    co_await fetching;
    co_return true;
}

// The launch slot is emptied at once, so a new sweep can be scheduled straight away. `m_pass` is
// merely marked: its coroutine has to release it, because a new pass waits on that run's
// `finished`.
void SubtitleService::cancelSweep()
{
    if (m_sweep) {
        m_sweep->cancel();
        m_sweep.reset();
    }
    if (m_pass)
        m_pass->cancel();
    setSweepProgress(std::nullopt);
}

// Store and ledger are emptied together: a "fetched" entry left behind would make the sweep skip a
// file whose subtitle is gone.
void SubtitleService::forgetEverything()
{
    cancelSweep();
    SubtitleStore::removeAll();
    m_ledger.forgetAll();
    setFetchedCount(0);
}
