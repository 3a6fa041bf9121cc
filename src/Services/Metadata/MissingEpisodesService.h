#pragma once

#include "Models/MetadataConfiguration.h"
#include "Models/Result.h"
#include "Services/Metadata/MetadataEndpoints.h"
#include "Services/Metadata/SeasonGap.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <variant>

class Clock;
class HTTPClient;

/// Compares a series' aired episodes, as TMDB lists them, with the episodes the library holds,
/// season by season. Each series' season lists are kept in memory for the run (no expiry), so a
/// second comparison asks nothing of TMDB; whether an episode has aired is decided anew at each
/// call. Lives on the GUI thread; a call waiting for TMDB does not hold the others back.
class MissingEpisodesService : public QObject
{
    Q_OBJECT

public:
    /// One season as fetched: every numbered episode, aired or not, in TMDB's order.
    struct SeasonGapSeed
    {
        int season = 0;
        QList<MissingEpisode> episodes;
        bool operator==(const SeasonGapSeed&) const = default;
    };

    /// The comparison's own failure.
    enum class GapError { notMatched, noKey };
    /// Either the comparison's own failure or the TMDB series request's.
    using Failure = std::variant<GapError, HTTPError>;

    MissingEpisodesService(HTTPClient& http, Clock& clock, MetadataConfiguration configuration,
        MetadataEndpoints endpoints = {}, QObject* parent = nullptr);

    MissingEpisodesService(const MissingEpisodesService&) = delete;
    MissingEpisodesService& operator=(const MissingEpisodesService&) = delete;

    /// The French text of a failure, as the screens show it.
    [[nodiscard]] static QString description(const Failure& failure);

    /// The gaps of every regular season TMDB lists with at least one episode, ascending. Fails with
    /// `notMatched` without a TMDB id, or with the first failing request's error (the series or
    /// one of its seasons); only a whole answer is kept.
    [[nodiscard]] QCoro::Task<Result<QList<SeasonGap>, Failure>> gaps(
        std::optional<qint64> tmdbID, QSet<QString> ownedEpisodes);
    /// New key or language: the cache is emptied.
    void reconfigure(const QString& tmdbKey, const QString& language);
    /// The series is fetched anew at its next comparison.
    void forget(qint64 tmdbID) { m_cache.remove(tmdbID); }
    [[nodiscard]] bool isCached(qint64 tmdbID) const { return m_cache.contains(tmdbID); }

    /// The gaps of cached or fetched seeds at `now` (local midnight starts an air date's day).
    [[nodiscard]] static QList<SeasonGap> compare(
        const QList<SeasonGapSeed>& seeds, const QSet<QString>& ownedEpisodes, const QDateTime& now);
    /// Whether an episode with this air date has aired at `now`: unless the date is read and later.
    [[nodiscard]] static bool hasAired(const std::optional<QString>& airDate, const QDateTime& now);

private:
    [[nodiscard]] QCoro::Task<Result<QList<SeasonGapSeed>, HTTPError>> seasons(qint64 tmdbID);
    [[nodiscard]] SeasonGapSeed seed(int season, const TMDBSeasonDetail& detail) const;

    HTTPClient& m_http;
    Clock& m_clock;
    MetadataConfiguration m_configuration;
    const MetadataEndpoints m_endpoints;
    QHash<qint64, QList<SeasonGapSeed>> m_cache;
};
