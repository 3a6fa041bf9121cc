/*
 * Shapes metadata, reviews, roles and browsed titles into the records sent to the phone. Lists are
 * filtered or sorted before they are cut to their limit, so the cut drops the least wanted
 * entries. For suggestions, `suggestionSources` names the lists to gather and `suggestions` ranks
 * what came back, so both must be given the same page number. Nothing is kept between calls.
 */
#include "Services/Remote/RemoteBrowsing.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace RemoteBrowsing {

qint64 page(qint64 asked)
{
    // 0 becomes 1 and anything past `LastPage` becomes `LastPage`, which also bounds the
    // multiplications made from it below.
    return std::clamp<qint64>(asked, 1, LastPage);
}

RemoteExtras::Voisin voisin(const MetadataCandidate& candidate, bool possede)
{
    return { candidate.id, candidate.title, candidate.year, candidate.posterURL, candidate.rating, candidate.overview,
        possede };
}

QList<RemoteExtras::Voisin> voisins(
    const QList<MetadataCandidate>& candidates, const QSet<qint64>& owned, qsizetype limit)
{
    QList<RemoteExtras::Voisin> answer;
    // `first` must not be asked for more than the list holds, hence the minimum.
    for (const MetadataCandidate& candidate : candidates.first(std::min(limit, candidates.size())))
        answer.append(voisin(candidate, owned.contains(candidate.id)));
    return answer;
}

RemoteExtras::Avis avis(const TMDBReview& review)
{
    return { review.id, review.author.value_or(u"Anonyme"_s), review.content.value_or(QString()),
        review.authorDetails ? review.authorDetails->rating : std::nullopt };
}

RemoteExtras::Charge charge(
    const QList<TMDBReview>& reviews, const QList<MetadataCandidate>& similar, const QSet<qint64>& owned)
{
    RemoteExtras::Charge answer;
    for (const TMDBReview& review : reviews.first(std::min(MostReviews, reviews.size())))
        answer.avis.append(avis(review));
    answer.similaires = voisins(similar, owned, MostSimilar);
    return answer;
}

RemotePersonne::Fiche fiche(const TMDBClient::Filmography& person, const QSet<qint64>& owned)
{
    QList<PersonRole> roles = person.roles;
    // Newest first, then most popular within a year; an unknown year counts as 0 and goes last, so
    // it is the first to be cut.
    std::stable_sort(roles.begin(), roles.end(), [](const PersonRole& a, const PersonRole& b) {
        const qint64 yearA = a.year.value_or(0);
        const qint64 yearB = b.year.value_or(0);
        return yearA != yearB ? yearA > yearB : a.popularity > b.popularity;
    });
    RemotePersonne::Fiche answer { person.name, person.biography, person.photo, {} };
    for (const PersonRole& role : roles.first(std::min(MostRoles, roles.size()))) {
        answer.roles.append({ role.tmdbID, role.title, role.character, role.year, role.posterURL,
            role.kind == MediaKind::series, owned.contains(role.tmdbID) });
    }
    return answer;
}

QList<SuggestionSource> suggestionSources(qint64 asked)
{
    const qint64 p = page(asked);
    if (p < 2)
        return { { MediaKind::movie, std::nullopt }, { MediaKind::series, std::nullopt } };
    // Page 1 took the lists without a page number, so numbering starts here: page 2 gives films 1
    // and 2 and series 1, page 3 films 3 and 4 and series 2, with none skipped or repeated.
    return { { MediaKind::movie, 2 * p - 3 }, { MediaKind::movie, 2 * p - 2 }, { MediaKind::series, p - 1 } };
}

QList<RemoteExtras::Voisin> suggestions(
    const QList<MetadataCandidate>& gathered, const QSet<qint64>& owned, qint64 asked)
{
    QList<MetadataCandidate> kept;
    std::copy_if(gathered.cbegin(), gathered.cend(), std::back_inserter(kept),
        [&owned](const MetadataCandidate& candidate) { return !owned.contains(candidate.id) && candidate.posterURL; });
    std::stable_sort(kept.begin(), kept.end(), [](const MetadataCandidate& a, const MetadataCandidate& b) {
        return a.rating.value_or(0) > b.rating.value_or(0);
    });
    // The empty set marks each title as not owned, which holds because owned ones were filtered
    // out above.
    return voisins(kept, {}, page(asked) < 2 ? FirstSuggestions : LaterSuggestions);
}

DiscoverFeed::Order order(const QString& ordre)
{
    // Any text other than "recent" falls back to popularity.
    return ordre == u"recent"_s ? DiscoverFeed::Order::newest : DiscoverFeed::Order::popularity;
}

QList<DiscoverFeed::BrowsedTitle> discoverPage(const QList<DiscoverFeed::BrowsedTitle>& titles, qint64 asked)
{
    // Page 1 starts at 0 and page 3 at twice `DiscoverPage`; a start past the end gives an empty
    // page, and the last page may be short.
    const qint64 start = (page(asked) - 1) * DiscoverPage;
    if (start >= titles.size())
        return {};
    return titles.mid(start, DiscoverPage);
}

RemoteDecouvrir::Entree entree(const DiscoverEntry& entry)
{
    const MetadataCandidate& candidate = entry.candidate;
    return { candidate.id, candidate.title, candidate.year, candidate.posterURL, candidate.rating, candidate.overview,
        entry.localID.has_value(), entry.bestSeeders(), entry.bestResolution(), entry.hasFrench() };
}

} // namespace RemoteBrowsing
