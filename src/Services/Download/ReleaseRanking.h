#pragma once

#include "Services/Download/ReleaseQuery.h"
#include "Services/Download/ReleaseResult.h"

#include <QList>
#include <atomic>
#include <memory>
#include <optional>

class SourceReputation;

/// Orders releases best first for a query: closeness of the name to the title, the wanted episode,
/// season or year, French audio, resolution near the preferred one, seeders, and the recent
/// failures of the source. The two preferences are set from the user's settings and read afresh by
/// each ranking; rankings may run on any thread. What a name earns for the last query is remembered,
/// since a search ranks its growing list again after every answer.
class ReleaseRanking
{
    struct Context;
    struct NameParts;
    struct Names;

public:
    static constexpr int DefaultResolution = 1080;

    /// The score of one release, part by part.
    struct Score
    {
        double title = 0; ///< 40 × the best similarity to the title or original title
        double match = 0; ///< episode, season or year found in the name (or missed)
        double french = 0;
        double resolution = 0;
        double seeders = 0;
        double troubledSource = 0;

        [[nodiscard]] double total() const { return title + match + french + resolution + seeders + troubledSource; }
    };

    /// One ranking for one query, with the preferences and troubled sources as they were when it was
    /// made: a value that ranks on any thread, the ranking object gone or not.
    class Ranker
    {
    public:
        /// The same releases, best first; equal scores keep their order. Each score is computed once.
        [[nodiscard]] QList<ReleaseResult> rank(QList<ReleaseResult> releases) const;

    private:
        friend class ReleaseRanking;
        Ranker(std::shared_ptr<const Context> context, std::shared_ptr<Names> names, ReleaseQuery query);

        std::shared_ptr<const Context> m_context;
        std::shared_ptr<Names> m_names;
        ReleaseQuery m_query;
    };

    explicit ReleaseRanking(const SourceReputation& reputation);
    ~ReleaseRanking();

    ReleaseRanking(const ReleaseRanking&) = delete;
    ReleaseRanking& operator=(const ReleaseRanking&) = delete;

    [[nodiscard]] bool preferFrench() const { return m_preferFrench.load(); }
    void setPreferFrench(bool prefer) { m_preferFrench.store(prefer); }
    [[nodiscard]] int preferredResolution() const { return m_preferredResolution.load(); }
    /// Lines of the preferred picture; a value below 1 (no minimum set) means 1080.
    void setPreferredResolution(qint64 lines);

    /// A ranking for `query` with the preferences and troubled sources as they are now.
    [[nodiscard]] Ranker ranker(const ReleaseQuery& query) const;
    /// The same releases, best first; equal scores keep their order. Each score is computed once.
    [[nodiscard]] QList<ReleaseResult> rank(QList<ReleaseResult> releases, const ReleaseQuery& query) const
    {
        return ranker(query).rank(std::move(releases));
    }

    /// The score of one release with the preferences and troubled sources as they are now.
    [[nodiscard]] Score score(const ReleaseResult& release, const ReleaseQuery& query) const;

private:
    /// What a release's name alone earns for a query.
    struct NameParts
    {
        double title = 0;
        double match = 0;
        bool isFrench = false;
        int resolution = 0;
    };
    /// Names remembered for the last query before the memory starts over.
    static constexpr qsizetype MaxRememberedNames = 20'000;

    [[nodiscard]] Context context(const ReleaseQuery& query) const;
    [[nodiscard]] static NameParts nameParts(const ReleaseResult& release, const Context& context);
    [[nodiscard]] static Score score(const ReleaseResult& release, const NameParts& parts, const Context& context);
    /// Episode, season or year: `probe` is the lower-cased name with its dots as spaces.
    [[nodiscard]] static double matchScore(const QString& probe, const Context& context);

    const SourceReputation& m_reputation;
    std::shared_ptr<Names> m_names; ///< shared with the rankers, which may outlive this object
    std::atomic<bool> m_preferFrench { false };
    std::atomic<int> m_preferredResolution { DefaultResolution };
};
