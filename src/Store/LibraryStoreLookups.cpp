// The screens' door to the TMDB catalogue for what the library does not hold, and the user's taste.
#include "Platform/LogCategories.h"
#include "Services/Metadata/MetadataService.h"
#include "Services/Metadata/RelaySwitch.h"
#include "Services/Metadata/TMDBClient.h"
#include "Store/LibraryStore.h"
#include "Store/LibraryTaste.h"

#include <QPointer>

namespace {

// A failed request gives the same empty value as an answer with nothing in it, so callers that go
// through here cannot tell the two apart.
template <typename T> T valueOrEmpty(Result<T, HTTPError> result)
{
    return result ? std::move(result).value() : T {};
}

// A rate limit counts as a refusal like an unauthorized key; other errors never make remoteDetail
// switch to the relay.
bool isKeyRefusal(const HTTPError& error)
{
    return error.kind == HTTPError::Kind::unauthorized || error.kind == HTTPError::Kind::rateLimited;
}

} // namespace

QCoro::Task<QList<TMDBReview>> LibraryStore::reviews(MediaKind kind, qint64 tmdbID)
{
    co_return valueOrEmpty(co_await m_metadata->reviews(kind, tmdbID));
}

QCoro::Task<QList<MetadataCandidate>> LibraryStore::recommendations(MediaKind kind, qint64 tmdbID)
{
    const QPointer self(this);
    QList<MetadataCandidate> recommended = valueOrEmpty(co_await m_metadata->recommendations(kind, tmdbID));
    // A list exactly at the threshold is enough, and the second request is spared. If the store
    // went away during the wait, `m_metadata` can no longer be reached through it, so what came
    // first is returned as it is.
    if (!self || recommended.size() >= LibraryTaste::EnoughRecommendations)
        co_return recommended;
    co_return LibraryTaste::withSimilar(
        std::move(recommended), valueOrEmpty(co_await m_metadata->similar(kind, tmdbID)));
}

// Unlike the lists above, a failure stays distinct here: nullopt, not an empty filmography.
QCoro::Task<std::optional<TMDBClient::Filmography>> LibraryStore::filmography(qint64 personID)
{
    Result<TMDBClient::Filmography, HTTPError> answer = co_await m_metadata->filmography(personID);
    if (!answer)
        co_return std::nullopt;
    co_return std::move(answer).value();
}

QCoro::Task<QList<PersonHit>> LibraryStore::searchPeople(QString query)
{
    co_return valueOrEmpty(co_await m_metadata->searchPeople(query));
}

QCoro::Task<QList<MetadataCandidate>> LibraryStore::forYou(MediaKind kind, qint64 page)
{
    QList<qint64> genreIDs;
    for (const QString& name : taste().topGenres()) {
        // Taste holds genre names while discover takes ids. With "drame" listed under id 18, a top
        // genre "Drame" adds 18; a name without a match is skipped.
        const auto genre = std::find_if(m_tmdbGenres.cbegin(), m_tmdbGenres.cend(),
            [&](const TMDBGenre& candidate) { return candidate.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (genre != m_tmdbGenres.cend())
            genreIDs.append(genre->id);
    }
    // Also the case until loadGenres has filled `m_tmdbGenres`: no request is made.
    if (genreIDs.isEmpty())
        co_return QList<MetadataCandidate> {};
    const QPointer self(this);
    QList<MetadataCandidate> found = valueOrEmpty(co_await m_metadata->discover(kind, genreIDs, page));
    if (!self)
        co_return QList<MetadataCandidate> {};
    QSet<qint64> owned;
    for (const LibraryItem& item : m_items) {
        if (item.media.tmdbID)
            owned.insert(*item.media.tmdbID);
    }
    // Owned titles are removed after the page was fetched, so a page can come back short, or even
    // empty, with more pages behind it.
    found.removeIf([&](const MetadataCandidate& candidate) { return owned.contains(candidate.id); });
    co_return found;
}

QCoro::Task<> LibraryStore::loadGenres()
{
    // Once filled, the list is not asked for again; while it is empty, each call tries anew.
    if (!m_tmdbGenres.isEmpty())
        co_return;
    const QPointer self(this);
    const QList<TMDBGenre> films = valueOrEmpty(co_await m_metadata->genres(MediaKind::movie));
    if (!self)
        co_return;
    const QList<TMDBGenre> series = valueOrEmpty(co_await m_metadata->genres(MediaKind::series));
    if (!self)
        co_return;
    setTmdbGenres(LibraryTaste::mergedGenres(films, series));
}

void LibraryStore::setTmdbGenres(QList<TMDBGenre> genres)
{
    if (genres == m_tmdbGenres)
        return;
    m_tmdbGenres = std::move(genres);
    Q_EMIT tmdbGenresChanged();
}

QCoro::Task<std::optional<Media>> LibraryStore::remoteDetail(MediaKind kind, qint64 tmdbID)
{
    const QPointer self(this);
    Result<Media, HTTPError> answer = co_await m_metadata->remoteDetail(kind, tmdbID);
    if (answer)
        co_return std::move(answer).value();
    qCWarning(lcLibrary).noquote() << "Fiche TMDB" << tmdbID << ":" << answer.error().description();
    RelaySwitch& relay = *m_tmdbRelaySwitch;
    if (!self || !isKeyRefusal(answer.error()) || relay.isOn())
        co_return std::nullopt;
    // Turned on before the second request, which otherwise repeats the first. It stays on
    // afterwards, so a later refusal ends at the test above: one retry at most.
    relay.turnOn();
    const QString switched = QStringLiteral("Clé TMDB refusée — bascule sur le relais de Vimbo.");
    qCInfo(lcLibrary).noquote() << switched;
    postBanner(BannerMessage::Kind::warning, switched); // the user's key needs looking at
    Result<Media, HTTPError> retried = co_await m_metadata->remoteDetail(kind, tmdbID);
    if (!retried)
        co_return std::nullopt;
    co_return std::move(retried).value();
}

// Two levels of cache: patchDerived drops the profile but replaces only the changed title's
// sample, so the next call rebuilds from samples without going through `m_items` again. The
// reference holds only until that reset: don't keep it across a co_await.
const TasteProfile& LibraryStore::taste() const
{
    if (!m_cachedTaste) {
        if (!m_tasteSamples)
            m_tasteSamples.emplace(LibraryTaste::samples(m_items));
        m_cachedTaste = m_tasteSamples->profile();
    }
    return *m_cachedTaste;
}
