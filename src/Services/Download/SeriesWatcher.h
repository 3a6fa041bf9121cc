#pragma once

#include "Models/LibraryItem.h"
#include "Services/Download/Availability.h"
#include "Services/Download/ReleaseQuery.h"
#include "Services/Download/ReleaseResult.h"

#include <QCoroTask>
#include <QDateTime>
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
class SourceReputation;

/// Keeps the series the user follows and fetches their newly aired episodes by itself: a pass
/// looks, for each followed series of the library, for the aired episodes the library lacks and no
/// transfer brings, searches a release for each, newest first, and hands at most 6 a pass to the
/// engine. Passes come after every library scan, every 6 hours, and when a series is followed.
/// The followed set is kept in the library database ("followedSeries"). Lives on the GUI thread.
class SeriesWatcher : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged FINAL)
    Q_PROPERTY(QDateTime lastCheck READ lastCheckValue NOTIFY lastCheckChanged FINAL)

public:
    /// One aired episode the library lacks.
    struct Missing
    {
        int season = 0;
        int episode = 0;

        bool operator==(const Missing&) const = default;
    };
    /// The aired episodes a series lacks given its files; none when its lists cannot be had.
    using MissingEpisodes = std::function<QCoro::Task<std::optional<QList<Missing>>>(qint64 tmdbID, QList<VideoFile>)>;
    /// Searches the user's sources for one episode.
    using Probe = std::function<QCoro::Task<Availability>(ReleaseQuery)>;

    static constexpr int MaxPerRun = 6;
    static constexpr std::chrono::hours Period { 6 };
    static inline const QString StorageKey = QStringLiteral("followedSeries");

    /// Reads the followed set from the store's database. `waits` times the periodic passes.
    SeriesWatcher(LibraryStore& store, DownloadEngine& engine, Probe probe, const SourceReputation& reputation,
        AppSettings& settings, Clock& waits, QObject* parent = nullptr);
    ~SeriesWatcher() override;

    SeriesWatcher(const SeriesWatcher&) = delete;
    SeriesWatcher& operator=(const SeriesWatcher&) = delete;

    /// Where the missing episodes come from; without it every series is passed over.
    void setMissingEpisodes(MissingEpisodes source) { m_missingEpisodes = std::move(source); }

    [[nodiscard]] const QSet<qint64>& followed() const { return m_followed; }
    Q_INVOKABLE bool isFollowed(qint64 tmdbID) const { return m_followed.contains(tmdbID); }
    [[nodiscard]] bool isChecking() const { return m_isChecking; }
    [[nodiscard]] const std::optional<QDateTime>& lastCheck() const { return m_lastCheck; }

    /// Follows the series, or stops following it, and says so in the banner.
    void toggleFollow(const LibraryItem& item);
    /// One pass; the number of episodes handed to the engine.
    QCoro::Task<int> check();
    /// Starts the 6-hour passes once; the first comes 6 hours later.
    void startPeriodicCheck();

    /// The release for an episode: its code in the title, seeders, a source failing at most twice,
    /// French first when preferred.
    [[nodiscard]] static std::optional<ReleaseResult> pick(const QList<ReleaseResult>& results, const QString& code,
        bool preferFrench, const SourceReputation& reputation);
    [[nodiscard]] static QString bannerText(int added);

Q_SIGNALS:
    void followedChanged();
    void isCheckingChanged();
    void lastCheckChanged();

private:
    [[nodiscard]] QDateTime lastCheckValue() const { return m_lastCheck.value_or(QDateTime()); }
    [[nodiscard]] QSet<qint64> load() const;
    void persist();
    void setChecking(bool checking);
    [[nodiscard]] QCoro::Task<int> walk(QStringList pending);
    /// Hands the series' missing episodes to the engine, newest first, while `added` is under 6.
    [[nodiscard]] QCoro::Task<> fetchMissing(LibraryItem item, QStringList pending, std::shared_ptr<int> added);
    [[nodiscard]] QCoro::Task<bool> fetchEpisode(LibraryItem item, Missing episode);
    [[nodiscard]] QCoro::Task<> periodic(std::shared_ptr<bool> cancelled);

    LibraryStore& m_store;
    DownloadEngine& m_engine;
    Probe m_probe;
    const SourceReputation& m_reputation;
    AppSettings& m_settings;
    Clock& m_waits;
    MissingEpisodes m_missingEpisodes;
    QSet<qint64> m_followed;
    bool m_isChecking = false;
    std::optional<QDateTime> m_lastCheck;
    std::shared_ptr<bool> m_periodic; ///< the periodic task's cancellation flag
};
