/*
 * Runs passes that put library files back into seeding, one file at a time. run() checks the
 * engine and its port and lists the candidates, and examine() takes them through search, choice of
 * a release, demand and adoption. finish() then saves the examined paths, plans another pass while
 * untried candidates remain, and publishes the report. The object may be destroyed while one of
 * its coroutines is suspended, which is what the QPointer copies detect. m_tried is the shared
 * memory that decides both the candidates and the end of the planning.
 */
#include "Services/Download/SeedRescue.h"

#include "Models/FrenchCount.h"
#include "Persistence/AppSettings.h"
#include "Platform/AppPaths.h"
#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/NoReplaceMove.h"
#include "Platform/PrivateFile.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/SafePath.h"
#include "Store/LibraryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

// Gives an empty set when the file is missing, unreadable or not a JSON array, so the library
// counts as unexamined again; entries that are not strings are dropped.
QSet<QString> loadTried(const QString& path)
{
    QSet<QString> tried;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tried;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray())
        return tried;
    for (const QJsonValue& value : document.array()) {
        if (value.isString())
            tried.insert(value.toString());
    }
    return tried;
}

// Both the choice of a pass's files and the decision to plan another pass use this test, so they
// agree on what is left.
bool isCandidate(const LibraryItem& item, const VideoFile& file, const QSet<QString>& tried)
{
    return item.media.metadataState == MetadataState::matched && file.size >= SeedRescue::MinimumSize
        && !tried.contains(file.path);
}

} // namespace

// m_tried is loaded from m_triedPath, which must stay declared before it: members are initialised
// in declaration order, and the parameter has been moved from by then.
SeedRescue::SeedRescue(LibraryStore& store, DownloadEngine& engine, Probe probe, AppSettings& settings, Clock& waits,
    QString triedPath, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_engine(engine)
    , m_probe(std::move(probe))
    , m_settings(settings)
    , m_waits(waits)
    , m_triedPath(std::move(triedPath))
    , m_tried(loadTried(m_triedPath))
{
}

// A planned pass outlives the rescue only as a sleeper that ends without running.
SeedRescue::~SeedRescue() = default;

QString SeedRescue::defaultTriedPath()
{
    return QDir(AppPaths::supportDirectory()).filePath(QStringLiteral("seed-rescue.json"));
}

QList<SeedRescue::Candidate> SeedRescue::candidatesOf(const QList<LibraryItem>& items, const QSet<QString>& tried)
{
    QList<Candidate> candidates;
    for (const LibraryItem& item : items) {
        for (const VideoFile& file : item.files) {
            if (isCandidate(item, file, tried))
                candidates.append({ item, file });
        }
    }
    // Stable, so the files of one title keep their order. A title without a year counts as year 0
    // and sorts after the dated ones; equal years are settled by the later addition.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        const qint64 yearA = a.item.media.year.value_or(0);
        const qint64 yearB = b.item.media.year.value_or(0);
        if (yearA != yearB)
            return yearA > yearB;
        return a.item.media.addedAt > b.item.media.addedAt;
    });
    return candidates;
}

std::optional<SeedRescue::Choice> SeedRescue::choose(
    const QList<ReleaseResult>& results, qint64 fileSize, bool allowLayout)
{
    // Held back rather than returned at once, since an exact size further down the list wins over
    // it.
    std::optional<Choice> layout;
    for (const ReleaseResult& release : results) {
        if (release.isPublicSource)
            continue;
        if (release.sizeBytes == fileSize)
            return Choice { release, false };
        // For a file of 1,000,000,000 bytes, a release of 1,150,000,000 fits (150,000,000 over)
        // and one of 1,250,000,000 does not.
        if (allowLayout && !layout && release.sizeBytes > fileSize && release.sizeBytes - fileSize <= LayoutMargin)
            layout = Choice { release, true };
    }
    return layout;
}

bool SeedRescue::hasDemand(const ReleaseResult& release)
{
    if (release.leechers && *release.leechers > 0)
        return true;
    // An unknown count speaks for demand: without known leechers, 15 seeders or no seeder count
    // give true, 16 give false.
    return !(release.seeders && *release.seeders >= CrowdedSwarm);
}

ReleaseQuery SeedRescue::queryFor(const Candidate& candidate)
{
    const Media& media = candidate.item.media;
    ReleaseQuery query { media.title, media.originalTitle };
    query.kind = media.kind;
    if (media.kind == MediaKind::series) {
        query.season = candidate.file.season ? std::optional<int>(int(*candidate.file.season)) : std::nullopt;
        query.episode = candidate.file.episode ? std::optional<int>(int(*candidate.file.episode)) : std::nullopt;
    } else {
        query.year = media.year ? std::optional<int>(int(*media.year)) : std::nullopt;
    }
    return query;
}

QCoro::Task<SeedRescue::Report> SeedRescue::run()
{
    if (m_isRunning)
        co_return m_lastReport.value_or(Report {});
    QPointer<SeedRescue> self(this);
    // Raised before the first suspension, so a second call cannot start an overlapping pass.
    setRunning(true);
    auto ready = readyToSeed();
    const bool going = co_await ready;
    if (!self)
        co_return Report {};
    Report report;
    // When not ready, the zero report is returned without finish(): nothing is saved, lastReport()
    // stays as it was and no next pass is planned.
    if (going) {
        auto examining = examine(candidatesOf(m_store.items(), m_tried));
        report = co_await examining;
        if (!self)
            co_return report;
    }
    setRunning(false);
    setProgress(std::nullopt);
    co_return report;
}

QCoro::Task<bool> SeedRescue::readyToSeed()
{
    QPointer<SeedRescue> self(this);
    if (!m_engine.isRunning()) {
        auto starting = m_engine.start();
        co_await starting;
        if (!self || !m_engine.isRunning())
            co_return false;
    }
    if (m_engine.peerPortIsOpen() == std::optional<bool>(true))
        co_return true;
    // The log line and the release of the rescues happen at the first refusal only, for the life
    // of this object.
    if (m_hasWarnedAboutPort)
        co_return false;
    m_hasWarnedAboutPort = true;
    qCInfo(lcSeedRescue) << "Rattrapage suspendu : le port d'écoute n'est pas joignable";
    auto releasing = m_engine.releaseRescues();
    co_await releasing;
    co_return false;
}

QCoro::Task<SeedRescue::Report> SeedRescue::examine(QList<Candidate> candidates)
{
    QPointer<SeedRescue> self(this);
    // The list is already sorted, so the cut keeps the most recent titles: of 40 candidates the
    // first 25 are taken, and 25 is reported as examined.
    const int limit = int(std::min<qsizetype>(candidates.size(), PassLimit));
    Report report { limit };
    for (int i = 0; i < limit; ++i) {
        auto examining = examineOne(candidates[i]);
        const Verdict verdict = co_await examining;
        if (!self)
            co_return report;
        // noRelease and refused are not tallied, so the three counts can add up to less than the
        // number examined.
        report.restored += verdict == Verdict::restored ? 1 : 0;
        report.noMatch += verdict == Verdict::noMatch ? 1 : 0;
        report.noDemand += verdict == Verdict::noDemand ? 1 : 0;
    }
    finish(report, limit);
    co_return report;
}

QCoro::Task<SeedRescue::Verdict> SeedRescue::examineOne(Candidate candidate)
{
    QPointer<SeedRescue> self(this);
    const QString& title = candidate.item.media.title;
    setProgress(QStringLiteral("Recherche d'une source pour « %1 »…").arg(title));
    auto probing = m_probe(queryFor(candidate));
    const Availability found = co_await probing;
    // A search without results leaves the file out of m_tried, so a later pass can search for it
    // again.
    if (!self || found.results.isEmpty())
        co_return Verdict::noRelease;
    // Marked before the choice is made: no match, no demand and a refused adoption all settle this
    // path, and it is not taken again.
    m_tried.insert(candidate.file.path);
    const std::optional<Choice> choice = choose(found.results, candidate.file.size, m_settings.allowSeedingLayout());
    if (!choice)
        co_return Verdict::noMatch;
    if (!hasDemand(choice->release)) {
        qCInfo(lcSeedRescue).noquote() << QStringLiteral("Sans demande, écarté : %1").arg(title);
        co_return Verdict::noDemand;
    }
    setProgress(QStringLiteral("Remise en partage de « %1 »…").arg(title));
    bool adopted = false;
    if (choice->withLayout) {
        auto adopting = adoptWithLayout(choice->release, candidate.item, candidate.file);
        adopted = co_await adopting;
    } else {
        auto adopting = m_engine.adoptForSeeding(choice->release, candidate.file.path);
        adopted = co_await adopting;
    }
    co_return adopted ? Verdict::restored : Verdict::refused;
}

// The layout's path comes from the release: it must stay inside the file's folder, and the move
// never replaces a file already there.
QCoro::Task<bool> SeedRescue::adoptWithLayout(ReleaseResult release, LibraryItem item, VideoFile file)
{
    QPointer<SeedRescue> self(this);
    const QString folder = QFileInfo(file.path).path();
    auto inspecting = m_engine.inspect(release, folder);
    const std::optional<TorrentLayout> layout = co_await inspecting;
    if (!self || !layout)
        co_return false;
    const std::optional<QString> target
        = layout->videoPath ? SafePath::inside(folder, *layout->videoPath) : std::nullopt;
    // From here the inspected layout ends in finishAdoption() or cancelAdoption(). A missing root
    // folder, a rejected path or an occupied target goes to the second without a warning.
    QString failure;
    if (layout->rootFolder && target && !QFileInfo::exists(*target)) {
        if (!QDir().mkpath(QFileInfo(*target).path()))
            failure = QStringLiteral("impossible de créer « %1 »").arg(QFileInfo(*target).path());
        else if (const Result<Done, NoReplaceMove::Failure> moved = NoReplaceMove::move(file.path, *target); moved) {
            // The file has already moved, so the store is given its new path before the engine
            // finishes the adoption.
            auto relocating = m_store.relocate(file.id, item, *target);
            co_await relocating;
            qCInfo(lcSeedRescue).noquote() << QStringLiteral("Rangé pour le partage : %1").arg(*layout->rootFolder);
            auto finishing = m_engine.finishAdoption(*layout, release);
            co_await finishing;
            co_return true;
        } else if (!moved.error().destinationTaken) {
            // A file that appeared at the target after the check above is treated like one already
            // there: cancelled, but not logged as a failure.
            failure = moved.error().description;
        }
    }
    if (!failure.isEmpty())
        qCWarning(lcSeedRescue).noquote() << QStringLiteral("mise en place impossible : %1").arg(failure);
    auto cancelling = m_engine.cancelAdoption(*layout);
    co_await cancelling;
    co_return false;
}

// Called while m_isRunning is still true, so listeners of lastReportChanged() still see a running
// pass.
void SeedRescue::finish(const Report& report, int limit)
{
    saveTried();
    scheduleNextPassIfNeeded();
    qCInfo(lcSeedRescue).noquote() << QStringLiteral(
        "Rattrapage : %1 remis en partage, %2 sans demande, %3 sans correspondance, sur %4 examiné%5 "
        "(%6 au total)")
                                          .arg(report.restored)
                                          .arg(report.noDemand)
                                          .arg(report.noMatch)
                                          .arg(limit)
                                          .arg(FrenchCount::pluralS(limit))
                                          .arg(m_tried.size());
    m_lastReport = report;
    Q_EMIT lastReportChanged();
}

void SeedRescue::saveTried() const
{
    QJsonArray paths;
    for (const QString& path : m_tried)
        paths.append(path);
    (void)PrivateFile::write(m_triedPath, QJsonDocument(paths).toJson(QJsonDocument::Compact));
}

void SeedRescue::scheduleNextPassIfNeeded()
{
    const QList<LibraryItem>& items = m_store.items();
    const bool untried = std::any_of(items.begin(), items.end(), [this](const LibraryItem& item) {
        return std::any_of(item.files.begin(), item.files.end(),
            [&](const VideoFile& file) { return isCandidate(item, file, m_tried); });
    });
    if (!untried) {
        qCInfo(lcSeedRescue) << "Rattrapage : toute la médiathèque a été examinée";
        m_nextPass.reset(); // let go, not cancelled: it still runs its pass when it wakes
        return;
    }
    // The earlier sleeper ends when it wakes, which leaves one live plan. If this pass is itself
    // the planned one, it is already past its check and the flag no longer affects it.
    if (m_nextPass)
        *m_nextPass = true;
    m_nextPass = std::make_shared<bool>(false);
    (void)nextPassAfterDelay(m_nextPass);
}

// Each plan holds its own flag: m_nextPass may point to a newer plan's flag, or to none, by the
// time this one wakes.
QCoro::Task<> SeedRescue::nextPassAfterDelay(std::shared_ptr<bool> cancelled)
{
    QPointer<SeedRescue> self(this);
    co_await m_waits.sleep(NextPassDelay);
    if (*cancelled || !self)
        co_return;
    auto pass = run();
    (void)co_await pass;
}

void SeedRescue::setRunning(bool running)
{
    if (m_isRunning == running)
        return;
    m_isRunning = running;
    Q_EMIT isRunningChanged();
}

void SeedRescue::setProgress(std::optional<QString> progress)
{
    if (m_progress == progress)
        return;
    m_progress = std::move(progress);
    Q_EMIT progressChanged();
}
