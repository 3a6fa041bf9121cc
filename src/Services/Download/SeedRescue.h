#pragma once

#include "Models/LibraryItem.h"
#include "Services/Download/Availability.h"
#include "Services/Download/ReleaseQuery.h"
#include "Services/Download/ReleaseResult.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class Clock;
class DownloadEngine;
class LibraryStore;

/// Puts large library files back into seeding to raise the user's share ratio: a pass takes up to
/// 25 files not examined before, finds a release of exactly their size (or, when the user allows
/// it, slightly larger, the file then moving into the release's layout) among the user's private
/// sources, and hands it to the engine when its swarm wants it. Files examined are remembered
/// across launches ("seed-rescue.json"). Lives on the GUI thread.
class SeedRescue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged FINAL)
    Q_PROPERTY(QString progress READ progressText NOTIFY progressChanged FINAL)

public:
    /// What one pass did.
    struct Report
    {
        int examined = 0;
        int restored = 0;
        int noMatch = 0;
        int noDemand = 0;

        bool operator==(const Report&) const = default;
    };
    /// A library file that a pass may take.
    struct Candidate
    {
        LibraryItem item;
        VideoFile file;
    };
    /// The release chosen for a file, and whether the file must move into its layout.
    struct Choice
    {
        ReleaseResult release;
        bool withLayout = false;
    };
    /// Searches the user's sources for a title.
    using Probe = std::function<QCoro::Task<Availability>(ReleaseQuery)>;

    static constexpr qint64 MinimumSize = 500'000'000;
    static constexpr qint64 LayoutMargin = 200'000'000;
    static constexpr int PassLimit = 25;
    static constexpr int CrowdedSwarm = 16; ///< seeders from which a release without leechers needs no one
    static constexpr std::chrono::seconds NextPassDelay { 900 };

    /// `waits` times the self-planned passes: a clock that counts suspended time.
    SeedRescue(LibraryStore& store, DownloadEngine& engine, Probe probe, AppSettings& settings, Clock& waits,
        QString triedPath = defaultTriedPath(), QObject* parent = nullptr);
    ~SeedRescue() override;

    SeedRescue(const SeedRescue&) = delete;
    SeedRescue& operator=(const SeedRescue&) = delete;

    [[nodiscard]] static QString defaultTriedPath();

    [[nodiscard]] bool isRunning() const { return m_isRunning; }
    [[nodiscard]] const std::optional<QString>& progress() const { return m_progress; }
    [[nodiscard]] const std::optional<Report>& lastReport() const { return m_lastReport; }
    [[nodiscard]] const QSet<QString>& tried() const { return m_tried; }
    [[nodiscard]] bool hasPlannedPass() const { return m_nextPass != nullptr; }

    /// One pass; a call during a pass returns the last report (or the zero report) at once.
    QCoro::Task<Report> run();

    /// The files a pass may take, most recent titles first.
    [[nodiscard]] static QList<Candidate> candidatesOf(const QList<LibraryItem>& items, const QSet<QString>& tried);
    /// The first private release of the file's exact size, else (when allowed) the first one at
    /// most 200 MB larger.
    [[nodiscard]] static std::optional<Choice> choose(
        const QList<ReleaseResult>& results, qint64 fileSize, bool allowLayout);
    /// Leechers, or a swarm of fewer than 16 seeders.
    [[nodiscard]] static bool hasDemand(const ReleaseResult& release);
    [[nodiscard]] static ReleaseQuery queryFor(const Candidate& candidate);

Q_SIGNALS:
    void isRunningChanged();
    void progressChanged();
    void lastReportChanged();

private:
    [[nodiscard]] QString progressText() const { return m_progress.value_or(QString()); }
    void setRunning(bool running);
    void setProgress(std::optional<QString> progress);
    /// False when the pass must end without a report: no engine, or a peer port not reachable.
    [[nodiscard]] QCoro::Task<bool> readyToSeed();
    [[nodiscard]] QCoro::Task<Report> examine(QList<Candidate> candidates);
    /// What became of one file.
    enum class Verdict { noRelease, noMatch, noDemand, refused, restored };
    [[nodiscard]] QCoro::Task<Verdict> examineOne(Candidate candidate);
    [[nodiscard]] QCoro::Task<bool> adoptWithLayout(ReleaseResult release, LibraryItem item, VideoFile file);
    void finish(const Report& report, int limit);
    void saveTried() const;
    void scheduleNextPassIfNeeded();
    [[nodiscard]] QCoro::Task<> nextPassAfterDelay(std::shared_ptr<bool> cancelled);

    LibraryStore& m_store;
    DownloadEngine& m_engine;
    Probe m_probe;
    AppSettings& m_settings;
    Clock& m_waits;
    const QString m_triedPath;
    bool m_isRunning = false;
    std::optional<QString> m_progress;
    std::optional<Report> m_lastReport;
    QSet<QString> m_tried;
    std::shared_ptr<bool> m_nextPass; ///< the planned pass's cancellation flag
    bool m_hasWarnedAboutPort = false;
};
