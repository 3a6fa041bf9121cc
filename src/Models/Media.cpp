/*
 * Makes the key that titles are sorted by, and the hash of a whole record. `sortKey` folds the
 * title before looking for an article, because the articles in the table are in lower case. A
 * field added to `Media` enters its defaulted equality by itself, but enters the hash only when it
 * is listed here.
 */
#include "Models/Media.h"

#include "Models/Hashing.h"
#include "Models/Text.h"

#include <array>

namespace {

// Only the ASCII apostrophe counts in "l'": the folded text keeps typographic ones as they are.
constexpr std::array<QStringView, 10> LeadingArticles = {
    u"le ",
    u"la ",
    u"les ",
    u"l'",
    u"un ",
    u"une ",
    u"des ",
    u"the ",
    u"a ",
    u"an ",
};

// Spaces and tabs, not line breaks.
bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedHorizontally(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

} // namespace

QString Media::sortKey(QStringView title)
{
    const QString folded = Text::folded(title);
    for (const QStringView article : LeadingArticles) {
        // Returns at the first match, so only one article goes: "the a team" becomes "a team". The
        // space within most entries keeps "theatre" whole.
        if (folded.startsWith(article))
            return trimmedHorizontally(QStringView(folded).sliced(article.size()));
    }
    return folded;
}

size_t qHash(const Media& m, size_t seed)
{
    // Each result seeds the next call, so all three groups reach the final value.
    seed = Hashing::combine(seed, m.id, m.kind, m.libraryKey, m.title, m.originalTitle, m.sortTitle, m.year, m.overview,
        m.tagline, m.runtime, m.genres, m.directors, m.creators, m.cast);
    seed = Hashing::combine(seed, m.posterURL, m.backdropURL, m.trailerURL, m.tmdbID, m.imdbID, m.tmdbRating,
        m.tmdbVotes, m.imdbRating, m.imdbVotes, m.rottenTomatoes, m.metascore, m.certification);
    return Hashing::combine(seed, m.status, m.networks, m.production, m.language, m.metadataState, m.metadataError,
        m.metadataUpdatedAt, m.manualMatch, m.alternativeTitles, m.identifiedAs, m.addedAt, m.updatedAt);
}
