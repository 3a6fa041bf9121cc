// Scans of the library folders, one at a time, and what starts or follows them.
#include "Models/FrenchCount.h"
#include "Persistence/AppSettings.h"
#include "Persistence/LibraryReconciler.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/Background.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Services/Library/FolderWatcher.h"
#include "Services/Library/LibraryScanner.h"
#include "Store/LibraryStore.h"

#include <QCoroFuture>
#include <QLocale>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

/// "3 ajouts", "1 mise à jour", "2 retirés": empty for a count of 0.
QString countPart(int count, QStringView singular, QStringView plural)
{
    return count < 1 ? QString() : FrenchCount::counted(count, singular, plural);
}

/// Unix seconds as the shortest decimal text that reads back to the same number, always with a point.
QString scanDateText(const QDateTime& date)
{
    QString text
        = QString::number(static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += u".0"_s;
    return text;
}

/// The titles each show of the library is known by, by its library key: a folder or a season pack
/// named by another of them is that show's.
QHash<QString, QStringList> knownShowTitles(const QList<LibraryItem>& items)
{
    QHash<QString, QStringList> known;
    for (const LibraryItem& item : items) {
        const Media& media = item.media;
        if (media.kind != MediaKind::series)
            continue;
        QStringList titles = QStringList { media.title } + media.alternativeTitles;
        if (media.originalTitle)
            titles.append(*media.originalTitle);
        known.insert(media.libraryKey, titles);
    }
    return known;
}

} // namespace

QCoro::Task<> LibraryStore::scan(ScanReason reason)
{
    if (!m_scanRunning) {
        co_await runScan(reason);
        co_return;
    }
    if (!m_waitingScan) {
        auto done = std::make_shared<QPromise<void>>();
        done->start();
        m_waitingScan = WaitingScan { reason, done };
    } else if (reason == ScanReason::manual) {
        m_waitingScan->reason = ScanReason::manual; // the user asked: the waiting scan reports its changes
    }
    QFuture<void> waiting = m_waitingScan->done->future();
    co_await waiting;
}

QCoro::Task<> LibraryStore::runScan(ScanReason reason)
{
    const QPointer self(this);
    // The last scan's identification gives way: this scan's own goes on with it.
    if (std::exchange(m_scanFollowing, false))
        cancelRefresh();
    m_scanRunning = true;
    const quint64 generation = ++m_scanGeneration;
    const bool walked = co_await scanSteps(reason);
    if (!self)
        co_return;
    m_scanRunning = false;
    if (m_waitingScan) {
        (void)runWaitingScan(); // its own waiters follow it, and it identifies and renames for both
        // Whoever waits for a scan's end hears of this one as well.
        if (walked && m_onScanFinished)
            m_onScanFinished();
    } else if (walked) {
        co_await followScan(generation);
    }
}

QCoro::Task<> LibraryStore::followScan(quint64 generation)
{
    const QPointer self(this);
    const auto superseded = [&] { return !self || generation != m_scanGeneration; };
    m_scanFollowing = true;
    if (m_settings.autoFetchMetadata()) {
        co_await refreshMetadata(MetadataScope::missingOrStale());
        if (superseded())
            co_return;
        co_await fillArrivedEpisodes();
        if (superseded())
            co_return;
    }
    if (m_settings.renameAfterMatch()) {
        (void)co_await renameMatchedFiles(std::nullopt, RenameReason::automatic);
        if (superseded())
            co_return;
    }
    m_scanFollowing = false;
    if (m_onScanFinished)
        m_onScanFinished();
}

QCoro::Task<> LibraryStore::runWaitingScan()
{
    const WaitingScan next = *std::exchange(m_waitingScan, std::nullopt);
    co_await runScan(next.reason);
    next.done->finish();
}

void LibraryStore::startManualScan()
{
    (void)scan(ScanReason::manual);
}

QCoro::Task<bool> LibraryStore::scanSteps(ScanReason reason)
{
    const QPointer self(this);
    const AppSettings::LibraryFolders roots = m_settings.resolveLibraryBookmarks();
    if (!roots.movies && !roots.series) {
        setPhase(LibraryPhase::needsFolder());
        co_return false;
    }
    // Watched from before the walk: what changes while the scan reads or writes is scanned after it.
    if (!m_watcher->isWatching())
        startWatching();
    setPhase(LibraryPhase::scanning(u"Lecture des dossiers…"_s));
    setScanWarnings({});
    // The futures are named: g++ 12 destroys temporaries of a co_await expression twice.
    QFuture<Result<ScanReport, ScanError>> walk
        = Background::run([roots, stopped = m_scanStop.reader(), known = knownShowTitles(m_items)] {
              LibraryScanner scanner;
              scanner.stopped = stopped;
              scanner.knownShowTitles = known;
              return scanner.scan(roots.movies, roots.series);
          });
    const Result<ScanReport, ScanError> walked = co_await walk;
    if (!self)
        co_return false;
    // A stopped scan found nothing worth a word: the library stays as it was.
    if (!walked && walked.error().kind == ScanError::Kind::stopped) {
        setPhase(LibraryPhase::idle());
        co_return false;
    }
    if (!walked) {
        const QString text = walked.error().description();
        setPhase(LibraryPhase::failed(text));
        postBanner(BannerMessage::Kind::error, text);
        co_return false;
    }

    setPhase(LibraryPhase::scanning(u"Mise à jour de la médiathèque…"_s));
    co_await untilWritable();
    if (!self)
        co_return false;
    VimboDatabase* database = &self->m_database;
    Clock* clock = &self->m_clock;
    const ScanReport& report = walked.value();
    QFuture<LibraryReconciler::Outcome> reconcile = self->onDatabase([database, clock, report,
                                                                         stopped = self->m_scanStop.reader()] {
        return LibraryReconciler(*database, *clock, LibraryScanner::namesForReconciler()).reconcile(report, stopped);
    });
    const LibraryReconciler::Outcome outcome = co_await reconcile;
    if (!self)
        co_return false;
    if (outcome.stopped) {
        setPhase(LibraryPhase::idle());
        co_return false;
    }
    setScanWarnings(report.warnings + outcome.errors);
    co_await reloadFromDatabase();
    if (!self)
        co_return false;
    recordScanDate();
    if (reason == ScanReason::manual)
        postScanSummary({ outcome.added, outcome.updated, outcome.removed, report.unreadableVideos },
            { roots.movies.value_or(QString()), roots.series.value_or(QString()) });
    if (!outcome.errors.isEmpty())
        postBanner(BannerMessage::Kind::error, outcome.errors.first());
    setPhase(LibraryPhase::idle());
    startWatching();
    co_return true;
}

void LibraryStore::postScanSummary(const ScanCounts& counts, const QStringList& folders)
{
    // A summary not yet seen behind the first run's wizard is replaced by the one of the scan that
    // follows the choice of the second folder, which counts its changes too. Any other summary
    // counts its own scan: one unseen in TV mode must not come back in a later rescan's.
    UntoldScan& untold = m_untoldScan;
    if (untold.summary.isNull() || untold.folders == folders)
        untold = {};
    untold.folders = folders;
    untold.added += counts.added;
    untold.updated += counts.updated;
    untold.removed += counts.removed;
    QStringList parts { countPart(untold.added, u"ajout", u"ajouts"),
        countPart(untold.updated, u"mise à jour", u"mises à jour"), countPart(untold.removed, u"retiré", u"retirés"),
        countPart(counts.unreadable, u"vidéo au nom illisible laissée de côté (voir Réglages › Dossiers)",
            u"vidéos au nom illisible laissées de côté (voir Réglages › Dossiers)") };
    parts.removeAll(QString());
    // A rescan the user asked for says what it found, nothing included.
    const QString found = parts.isEmpty() ? u"aucun changement"_s : parts.join(u", "_s);
    const BannerMessage summary(counts.unreadable > 0 ? BannerMessage::Kind::warning : BannerMessage::Kind::info,
        u"Médiathèque synchronisée — "_s + found + u"."_s);
    untold.summary = summary.id();
    postBanner(summary);
}

void LibraryStore::bannerSeen(const QUuid& id)
{
    if (!id.isNull() && id == m_untoldScan.summary)
        m_untoldScan = {};
}

void LibraryStore::recordScanDate()
{
    const QDateTime now = m_clock.now();
    setLastScanDate(now);
    whenWritable([this, text = scanDateText(now)] { m_database.setValue(text, u"lastScanDate"_s); });
}

// A change seen while a scan runs is scanned after it (the scan may have read the folder before it),
// and one seen while a scan's titles are identified, at once.
void LibraryStore::handleFolderChange()
{
    if (!m_scanRunning && !m_scanFollowing && m_phase.isBusy()) {
        m_changeSeenWhileBusy = true;
        return;
    }
    qCInfo(lcLibrary) << "Changement détecté dans la médiathèque, nouveau scan";
    (void)scan(ScanReason::automatic);
}

void LibraryStore::cancelBackgroundWork()
{
    cancelRefresh();
    setPhase(LibraryPhase::idle());
}
