#pragma once

#include "Models/LibraryItem.h"
#include "Models/VideoFile.h"
#include "Services/Playback/PlaybackSubtitles.h"
#include "Services/Subtitles/MediaProbe.h"
#include "Services/Subtitles/OpenSubtitlesClient.h"
#include "Services/Subtitles/SubtitleBudget.h"
#include "Services/Subtitles/SubtitleLedger.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimeZone>
#include <chrono>
#include <memory>
#include <optional>

class AppSettings;
class Clock;
class HTTPClient;
class PlaybackLog;
class SweepRun;

/// Where the subtitle service talks to and how it keeps its files; tests change them.
struct SubtitleServiceOptions
{
    QString searchRoot = OpenSubtitlesClient::DefaultSearchRoot;
    bool allowLoopbackHTTP = false;
    std::chrono::milliseconds ledgerSaveDelay = SubtitleLedger::DefaultSaveDelay;
    QTimeZone zone = QTimeZone::systemTimeZone(); ///< the quota's days
    static constexpr qint64 DefaultImportBytes = 16 * 1024 * 1024;
    qint64 maximumImportBytes = DefaultImportBytes; ///< the most an imported subtitle file may weigh
};

/// The program's one entry point for subtitle files. It decides the subtitle language; finds,
/// downloads, cleans and stores the best subtitle for a video file within the daily quota and
/// records the outcome in the fetch ledger; imports a file the user picked; and runs the
/// background sweep that prepares the library's subtitles before they are needed. Made once by
/// the composition root; lives on the GUI thread. Nothing it does fails to its callers: a fetch
/// says what it came to.
class SubtitleService : public QObject, public PlaybackSubtitles
{
    Q_OBJECT
    Q_PROPERTY(bool isSweeping READ isSweeping NOTIFY sweepProgressChanged FINAL)
    Q_PROPERTY(int sweepExamined READ sweepExamined NOTIFY sweepProgressChanged FINAL)
    Q_PROPERTY(int sweepTotal READ sweepTotal NOTIFY sweepProgressChanged FINAL)
    Q_PROPERTY(int fetchedCount READ fetchedCount NOTIFY fetchedCountChanged FINAL)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged FINAL)
    Q_PROPERTY(QString budgetSummary READ budgetSummary NOTIFY budgetSummaryChanged FINAL)

public:
    using Options = SubtitleServiceOptions;

    /// Where a pass stands: the 1-based position of the file examined, out of `total`.
    struct SweepProgress
    {
        int examined = 0;
        int total = 0;

        bool operator==(const SweepProgress&) const = default;
    };

    /// One unit of the sweep's work: a file of a title, both held by the caller's list.
    struct SweepPair
    {
        const LibraryItem* item = nullptr;
        const VideoFile* file = nullptr;
    };

    static constexpr std::chrono::milliseconds SweepPause { 1500 };
    static constexpr std::chrono::milliseconds LaunchDelay { 90000 };
    static constexpr std::chrono::milliseconds ProbeTimeout { 12000 };
    static constexpr std::chrono::seconds NotFoundRetry { 14 * 24 * 3600 };
    /// The most an imported subtitle file may weigh, unless the options say otherwise.
    static constexpr qint64 MaximumImportBytes = SubtitleServiceOptions::DefaultImportBytes;

    /// `clock` gives dates and the sweep's waits (a clock that counts suspended time in the
    /// program); `player` gives the one libVLC instance, which the media probe shares.
    SubtitleService(AppSettings& settings, HTTPClient& http, PlaybackLog& player, Clock& clock, Options options = {},
        QObject* parent = nullptr);
    ~SubtitleService() override;

    SubtitleService(const SubtitleService&) = delete;
    SubtitleService& operator=(const SubtitleService&) = delete;

    /// The preferred subtitle language as typed, trimmed; else the metadata language's primary tag.
    [[nodiscard]] QString language() const override;
    /// The stored subtitle of the file, else a search, a choice, a download and a store; the
    /// stored file's path, or why there is none.
    [[nodiscard]] QCoro::Task<SubtitleFetch> fetch(LibraryItem item, VideoFile file, bool manual) override;
    /// Stores a subtitle file the user picked as the file's subtitle, in place of any other format.
    /// Only a regular file is read (a named pipe or a device is refused without waiting on it), and
    /// no more than the options' `maximumImportBytes` of it, even if it grows while it is read.
    [[nodiscard]] QCoro::Task<SubtitleImport> adopt(QString path, VideoFile file) override;

    // The background sweep.
    /// Schedules the launch pass after `delay` (a wait that counts suspended time) unless automatic
    /// subtitles are off or a launch pass is already scheduled.
    void startSweep(QList<LibraryItem> items, std::chrono::milliseconds delay = LaunchDelay);
    /// One pass over the library, the most likely to be watched next first. One pass runs at a
    /// time: asked while one runs, it leaves it to that one; asked after a cancel, it waits for
    /// the cancelled pass to stop.
    [[nodiscard]] QCoro::Task<> runSweep(QList<LibraryItem> items, std::chrono::milliseconds pause = SweepPause);
    /// Stops the launch wait and the pass under way, whoever started it.
    Q_INVOKABLE void cancelSweep();
    /// Deletes every stored subtitle and forgets what the ledger holds.
    Q_INVOKABLE void forgetEverything();
    /// In progress first, then favourites, then the rest; newest first at equal rank; stable.
    [[nodiscard]] static QList<SweepPair> order(QList<SweepPair> pairs);

    [[nodiscard]] const std::optional<SweepProgress>& sweepProgress() const { return m_sweepProgress; }
    [[nodiscard]] bool isSweeping() const { return m_sweepProgress.has_value(); }
    [[nodiscard]] int sweepExamined() const { return m_sweepProgress ? m_sweepProgress->examined : 0; }
    [[nodiscard]] int sweepTotal() const { return m_sweepProgress ? m_sweepProgress->total : 0; }
    [[nodiscard]] bool isSweepScheduled() const { return m_sweep != nullptr; }
    [[nodiscard]] int fetchedCount() const { return m_fetchedCount; }
    [[nodiscard]] bool isWorking() const { return m_isWorking; }
    [[nodiscard]] QString budgetSummary() const { return m_budgetSummary; }
    [[nodiscard]] const SubtitleLedger& ledger() const { return m_ledger; }
    [[nodiscard]] const SubtitleBudget& budget() const { return m_budget.budget(); }

Q_SIGNALS:
    void sweepProgressChanged();
    void fetchedCountChanged();
    void isWorkingChanged();
    void budgetSummaryChanged();

private:
    [[nodiscard]] QCoro::Task<SubtitleFetch> fetchUnderWay(LibraryItem item, VideoFile file, bool manual);
    /// What a download becomes: a stored file, a blocked day or a "not found".
    [[nodiscard]] SubtitleFetch keep(const OpenSubtitlesClient::Download& download, const SubtitleCandidate& chosen,
        const VideoFile& file, const QString& langue);
    void leave(const QString& fileID);
    void publishBudget();

    QCoro::Task<> launchSweep(QList<LibraryItem> items, std::chrono::milliseconds delay, std::shared_ptr<SweepRun> run);
    [[nodiscard]] QCoro::Task<> runPass(
        QList<LibraryItem> items, std::chrono::milliseconds pause, std::shared_ptr<SweepRun> run);
    [[nodiscard]] QCoro::Task<> walk(
        QList<SweepPair> work, std::chrono::milliseconds pause, std::shared_ptr<SweepRun> run);
    /// True when the file was fetched (the pause follows), false when it was settled or skipped.
    [[nodiscard]] QCoro::Task<bool> examine(SweepPair pair, QString langue);
    [[nodiscard]] bool isSettled(const QString& fileID, const QDateTime& now) const;

    void setSweepProgress(const std::optional<SweepProgress>& value);
    void setWorking(bool value);
    void setFetchedCount(int value);

    AppSettings& m_settings;
    Clock& m_clock;
    OpenSubtitlesClient m_client;
    SubtitleLedger m_ledger;
    SubtitleBudgetKeeper m_budget;
    MediaProbe m_probe;
    const qint64 m_maximumImportBytes;
    std::optional<SweepProgress> m_sweepProgress;
    int m_fetchedCount = 0;
    bool m_isWorking = false;
    QString m_budgetSummary;
    QSet<QString> m_enCours; ///< ids of the files whose fetch is under way
    std::shared_ptr<SweepRun> m_sweep; ///< the launch wait and its pass, while scheduled
    std::shared_ptr<SweepRun> m_pass; ///< the pass under way, whoever started it
};
