// The home screen's three catalogue rows. Each run carries the number its row had when it began:
// a run the screen dropped (it left the view) or that a newer run replaced changes nothing.
#include "HomeModel.h"
#include "Store/LibraryStore.h"

QCoro::Task<> HomeModel::loadTrackerNews()
{
    // An empty answer does not count as filled, so the next call fetches again. Without this
    // catalogue function the row is left untouched.
    if (!m_news.entries.isEmpty() || !m_services.catalogue.latestFilms)
        co_return;
    const quint64 run = ++m_news.run;
    // The model may be destroyed during the wait, so self is tested before m_news.run is read. The
    // run number is taken before the wait: if the count has moved on by then, this run returns
    // without publishing.
    QPointer<HomeModel> self(this);
    row(QStringLiteral("news"))->setLoading(true);
    auto fetching = m_services.catalogue.latestFilms();
    const QList<DiscoverEntry> entries = co_await fetching;
    if (!self || run != m_news.run)
        co_return;
    m_news.entries = CatalogueEntries::ofKind(entries, MediaKind::movie);
    publishFetch(QStringLiteral("news"), m_news);
}

QCoro::Task<> HomeModel::loadSuggestions()
{
    if (!m_suggestions.entries.isEmpty() || !m_services.catalogue.recommendations)
        co_return;
    // The seed always carries a tmdbID, since suggestionSeed returns no other title, which lets
    // the request below dereference it. Without a seed the method leaves before raising the run
    // number, so source and texts stay as they are.
    const std::optional<LibraryItem> seed = HomeRules::suggestionSeed(m_services.store->items());
    if (!seed)
        co_return;
    const quint64 run = ++m_suggestions.run;
    QPointer<HomeModel> self(this);
    m_suggestionSource = seed->media.title;
    updateSuggestionTexts();
    row(QStringLiteral("suggestions"))->setLoading(true);
    const MediaKind kind = seed->media.kind;
    auto fetching = m_services.catalogue.recommendations(kind, *seed->media.tmdbID);
    const QList<MetadataCandidate> candidates = co_await fetching;
    if (!self || run != m_suggestions.run)
        co_return;
    // The seed's own kind: a series seed brings series, which open as series.
    m_suggestions.entries
        = CatalogueEntries::fromCandidates(candidates, kind, m_services.store->items(), HomeRules::SuggestionLimit);
    publishFetch(QStringLiteral("suggestions"), m_suggestions);
}

QCoro::Task<> HomeModel::loadForYou()
{
    if (!m_forYou.entries.isEmpty() || !m_services.catalogue.forYou)
        co_return;
    const quint64 run = ++m_forYou.run;
    QPointer<HomeModel> self(this);
    // This wait happens only while the store has no genres. The run is tested after it as after
    // the main fetch, before the store is read again or the row starts loading.
    if (m_services.store->tmdbGenres().isEmpty() && m_services.catalogue.loadGenres) {
        auto genres = m_services.catalogue.loadGenres();
        co_await genres;
        if (!self || run != m_forYou.run)
            co_return;
    }
    // Leaving before setLoading means an empty taste raises no loading line.
    if (m_services.store->taste() == TasteProfile::empty())
        co_return;
    row(QStringLiteral("forYou"))->setLoading(true);
    auto fetching = m_services.catalogue.forYou(MediaKind::movie, 1);
    const QList<MetadataCandidate> candidates = co_await fetching;
    if (!self || run != m_forYou.run)
        co_return;
    m_forYou.entries = CatalogueEntries::fromCandidates(
        candidates, MediaKind::movie, m_services.store->items(), HomeRules::ForYouLimit);
    publishFetch(QStringLiteral("forYou"), m_forYou);
}
