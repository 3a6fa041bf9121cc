#pragma once

#include "Models/Media.h"
#include "Models/MediaKind.h"
#include "Models/MetadataCandidate.h"
#include "Models/MetadataConfiguration.h"
#include "Models/Result.h"
#include "Models/TitleMatcher.h"
#include "Models/VideoFile.h"
#include "Services/Metadata/EnrichmentResult.h"
#include "Services/Metadata/MetadataEndpoints.h"
#include "Services/Metadata/OMDbClient.h"
#include "Services/Metadata/TMDBClient.h"
#include "Services/Metadata/TMDBRecords.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Network/HTTPError.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class Clock;

/// The IMDb note of a title outside the library, for a catalogue tile.
struct IMDbNote
{
    std::optional<double> note; ///< 0 to 10
    std::optional<QString> votes; ///< as OMDb writes it

    bool operator==(const IMDbNote&) const = default;
};

/// Asks TMDB and OMDb about titles: identifies a library title from its names, fills it with
/// details, ratings and episodes, and feeds the screens' catalogue lists. Every call runs on the
/// thread the service lives on; while one of its requests travels, other calls go ahead, and the
/// shared HTTP client spaces all their requests. Each request builds its clients from the
/// configuration in force, so a new key or language reaches the next request.
class MetadataService : public QObject
{
    Q_OBJECT
public:
    /// The most OMDb lookups `noteIMDb` makes in one run.
    static constexpr int IMDbLookupBudget = 200;
    /// The score below which no search result is taken for the title.
    static constexpr double MinimumMatchScore = 0.55;
    /// How many answers of a search are asked for their other titles when none matched by its own.
    static constexpr qsizetype MaxOtherTitleLookups = 3;

    MetadataService(HTTPClient& http, Clock& clock, MetadataConfiguration configuration,
        MetadataEndpoints endpoints = {}, QObject* parent = nullptr);

    MetadataService(const MetadataService&) = delete;
    MetadataService& operator=(const MetadataService&) = delete;
    MetadataService(MetadataService&&) = delete;
    MetadataService& operator=(MetadataService&&) = delete;

    [[nodiscard]] const MetadataConfiguration& configuration() const { return m_configuration; }
    /// Where its requests go; the settings' key tests send theirs to the same services.
    [[nodiscard]] const MetadataEndpoints& endpoints() const { return m_endpoints; }
    /// New keys or language; the season cache is emptied, IMDb notes are kept.
    void update(MetadataConfiguration configuration);

    /// Whether TMDB itself accepts the configured key (never the relay's answer, which says nothing of it).
    [[nodiscard]] QCoro::Task<Result<bool, HTTPError>> checkTmdbKey() const;

    /// The title identified (by its TMDB id unless a rematch is asked and the user did not choose
    /// the match) and filled. Never fails: a failure comes back as the title with its error text.
    [[nodiscard]] QCoro::Task<EnrichmentResult> enrich(Media media, QList<VideoFile> files, bool forceRematch);
    /// The title re-identified as the TMDB title the user chose, marked as a manual match. A
    /// failure leaves the title untouched and is reported to the caller.
    [[nodiscard]] QCoro::Task<Result<EnrichmentResult, HTTPError>> rematch(
        Media media, QList<VideoFile> files, qint64 tmdbID);

    /// The episodes of an identified series that have no details yet (arrived since its enrichment)
    /// filled from its seasons: a season the cache holds without one of them is asked for again.
    /// The files as they were when nothing could be asked.
    [[nodiscard]] QCoro::Task<QList<VideoFile>> fillArrivedEpisodes(Media media, QList<VideoFile> files);

    /// One search for the title and year; the best result, or none (a failure included).
    [[nodiscard]] QCoro::Task<std::optional<MetadataCandidate>> identify(
        QString title, std::optional<qint64> year, MediaKind kind);
    /// The IMDb note of any title, cached per TMDB id, at most `IMDbLookupBudget` lookups a run.
    [[nodiscard]] QCoro::Task<IMDbNote> noteIMDb(
        qint64 tmdbID, QString titre, std::optional<qint64> annee, MediaKind kind);

    // Catalogue feeds: one TMDB request each, TMDB's order, nothing cached.
    using Candidates = Result<QList<MetadataCandidate>, HTTPError>;
    /// The first 20 results of the first page.
    [[nodiscard]] QCoro::Task<Candidates> searchCandidates(MediaKind kind, QString query);
    [[nodiscard]] QCoro::Task<Candidates> searchCandidates(MediaKind kind, QString query, qint64 page);
    /// Pages 1 and 2 are the week's trending titles, page 3 on the popular ones from their page 1.
    [[nodiscard]] QCoro::Task<Candidates> catalogue(MediaKind kind, qint64 page);
    [[nodiscard]] QCoro::Task<Candidates> catalogue(MediaKind kind, qint64 page, qint64 genreID);
    [[nodiscard]] QCoro::Task<Candidates> topRated(MediaKind kind, qint64 page);
    [[nodiscard]] QCoro::Task<Candidates> recommendations(MediaKind kind, qint64 tmdbID);
    [[nodiscard]] QCoro::Task<Candidates> similar(MediaKind kind, qint64 tmdbID);
    [[nodiscard]] QCoro::Task<Candidates> trending(MediaKind kind);
    /// The complete record of a title outside the library (library key "tmdb:<kind>:<id>").
    [[nodiscard]] QCoro::Task<Result<Media, HTTPError>> remoteDetail(MediaKind kind, qint64 tmdbID);

    // Forwarded to the TMDB client unchanged.
    [[nodiscard]] QCoro::Task<Result<QList<TMDBReview>, HTTPError>> reviews(MediaKind kind, qint64 tmdbID);
    [[nodiscard]] QCoro::Task<Result<QList<TMDBGenre>, HTTPError>> genres(MediaKind kind);
    [[nodiscard]] QCoro::Task<Result<QList<PersonHit>, HTTPError>> searchPeople(QString query);
    [[nodiscard]] QCoro::Task<Result<TMDBClient::Filmography, HTTPError>> filmography(qint64 personID);
    [[nodiscard]] QCoro::Task<Candidates> discover(MediaKind kind, QList<qint64> genreIDs, qint64 page);

private:
    /// A TMDB id found for a title (none when nothing fits) and the notes that explain it.
    struct Lookup
    {
        std::optional<qint64> tmdbID;
        QStringList notes;
        bool searched = false; ///< found by a search for the title's reading, not kept
    };
    /// OMDb's record for a title, or the note that stands for it.
    struct OMDbAnswer
    {
        std::optional<OMDbResponse> record;
        std::optional<QString> note;
    };
    using Enrichment = Result<EnrichmentResult, HTTPError>;

    [[nodiscard]] TMDBClient tmdb() const;
    [[nodiscard]] OMDbClient omdb() const;

    /// `call`'s answer, or `cancelled` when the service went away meanwhile: past a successful
    /// awaited step, the service is alive.
    template <typename T>
    [[nodiscard]] QCoro::Task<Result<T, HTTPError>> whileAlive(QCoro::Task<Result<T, HTTPError>> call);

    // Identification.
    template <typename Summary>
    [[nodiscard]] QCoro::Task<Result<QList<Summary>, HTTPError>> search(
        QString query, std::optional<qint64> year, qint64 page);
    template <typename Summary>
    [[nodiscard]] QCoro::Task<std::optional<MetadataCandidate>> identifyAs(QString title, std::optional<qint64> year);
    template <typename Summary> [[nodiscard]] QCoro::Task<Result<Lookup, HTTPError>> find(Media media);
    /// The candidates of `year`, give or take one, each with the other titles its record lists,
    /// asked of the first few: a film searched by its English title is answered under its French one.
    template <typename Summary>
    [[nodiscard]] QCoro::Task<Result<QList<TitleMatcher::Candidate>, HTTPError>> withOtherTitles(
        QList<TitleMatcher::Candidate> candidates, std::optional<qint64> year);
    template <typename Summary> [[nodiscard]] QCoro::Task<Result<QStringList, HTTPError>> otherTitles(qint64 id);
    [[nodiscard]] QCoro::Task<Result<Lookup, HTTPError>> findMovie(Media media);
    [[nodiscard]] QCoro::Task<Result<Lookup, HTTPError>> findSeries(Media media);
    [[nodiscard]] QCoro::Task<Result<Lookup, HTTPError>> lookUp(Media media);
    [[nodiscard]] QCoro::Task<Result<Lookup, HTTPError>> identity(Media media, bool forceRematch);

    // Enrichment.
    [[nodiscard]] QCoro::Task<Enrichment> enrichByKind(Media media, QList<VideoFile> files, bool forceRematch);
    [[nodiscard]] QCoro::Task<Enrichment> enrichMovie(Media media, QList<VideoFile> files, bool forceRematch);
    [[nodiscard]] QCoro::Task<Enrichment> enrichSeries(Media media, QList<VideoFile> files, bool forceRematch);
    [[nodiscard]] QCoro::Task<Result<std::optional<QString>, HTTPError>> englishOverview(MediaKind kind, qint64 tmdbID);
    /// The French overview's English fallback, then the OMDb ratings.
    [[nodiscard]] QCoro::Task<Result<Done, HTTPError>> completeDetails(Media& media, QStringList& notes);
    [[nodiscard]] QCoro::Task<Result<Done, HTTPError>> fillOverview(Media& media, QStringList& notes);
    [[nodiscard]] QCoro::Task<Result<Done, HTTPError>> fillEpisodes(
        const TMDBTVDetail& series, std::optional<qint64> runtime, QList<VideoFile>& files, QStringList& notes);
    /// A season, from the cache unless it lacks one of `wanted` episodes.
    [[nodiscard]] QCoro::Task<Result<TMDBSeasonDetail, HTTPError>> seasonDetail(
        qint64 seriesID, qint64 season, QList<qint64> wanted = {});
    [[nodiscard]] EnrichmentResult unmatched(Media media, QList<VideoFile> files, QStringList notes) const;
    [[nodiscard]] EnrichmentResult failed(Media media, QList<VideoFile> files, const HTTPError& error) const;
    void markMatched(Media& media, const Lookup& lookup, const QString& reading) const;

    // Ratings.
    [[nodiscard]] QCoro::Task<Result<OMDbAnswer, HTTPError>> askOMDb(Media media);
    [[nodiscard]] static QCoro::Task<Result<OMDbResponse, HTTPError>> omdbRecord(
        const OMDbClient& client, const Media& media);
    [[nodiscard]] QCoro::Task<Result<Done, HTTPError>> applyOMDb(Media& media, QStringList& notes);

    [[nodiscard]] Media remoteStub(MediaKind kind, qint64 tmdbID) const;

    HTTPClient& m_http;
    Clock& m_clock;
    MetadataConfiguration m_configuration;
    const MetadataEndpoints m_endpoints;
    QHash<QString, TMDBSeasonDetail> m_seasonCache;
    /// Bumped by each configuration change, so that a season fetched under the old one is not kept.
    quint64 m_configurationGeneration = 0;
    QHash<qint64, IMDbNote> m_imdbNotes;
    int m_omdbLookups = 0;
};

template <typename T>
QCoro::Task<Result<T, HTTPError>> MetadataService::whileAlive(QCoro::Task<Result<T, HTTPError>> call)
{
    const QPointer<MetadataService> self(this);
    Result<T, HTTPError> result = co_await std::move(call);
    if (!self)
        co_return HTTPError::simple(HTTPError::Kind::cancelled);
    co_return result;
}
