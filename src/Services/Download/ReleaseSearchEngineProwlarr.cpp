// The registry's Prowlarr side: finding a Prowlarr with its key, and importing its indexers.
#include "Services/Download/ReleaseSearchEngine.h"

#include <QPointer>

namespace {

using Detection = Result<std::optional<QString>, TorznabError>;

TorznabError localKeyRefused()
{
    return TorznabError { QStringLiteral("La clé d'API vient du Prowlarr de cet ordinateur : elle n'est envoyée qu'à "
                                         "une adresse locale. Saisissez la clé du Prowlarr distant."),
        std::nullopt };
}

/// Whether `key`, to be sent to `url`, is the key of this machine's Prowlarr while `url` is another
/// machine's. A configuration file that could not be read gave no key: there is none to keep here.
QCoro::Task<bool> sendsLocalKeyAway(QString url, QString key)
{
    const std::optional<QUrl> root = ProwlarrImporter::normalizedRoot(url);
    if (!root || ProwlarrImporter::isOnThisMachine(*root) || key.isEmpty())
        co_return false;
    auto reading = ProwlarrImporter::localAPIKey();
    const Result<std::optional<QString>, TorznabError> local = co_await reading;
    co_return local && local.value() == key;
}

} // namespace

QCoro::Task<Detection> ReleaseSearchEngine::detectProwlarr()
{
    const QPointer<ReleaseSearchEngine> self(this);
    auto configured = ProwlarrImporter::isReachable(m_network, m_prowlarrURL);
    bool reachable = co_await configured;
    if (!self)
        co_return std::optional<QString>();
    if (!reachable) {
        // Asked even when the configured address is the default one: it may have come up meanwhile.
        auto fallback = ProwlarrImporter::isReachable(self->m_network, self->m_defaultProwlarrURL);
        reachable = co_await fallback;
        if (!self || !reachable)
            co_return std::optional<QString>();
        self->setProwlarrURL(self->m_defaultProwlarrURL);
    }
    const std::optional<QUrl> root = ProwlarrImporter::normalizedRoot(self->m_prowlarrURL);
    // The key of this machine's Prowlarr is only ever offered to this machine.
    if (self->m_prowlarrKey.isEmpty() && root && ProwlarrImporter::isOnThisMachine(*root)) {
        auto reading = ProwlarrImporter::localAPIKey();
        const Detection key = co_await reading;
        if (!self)
            co_return std::optional<QString>();
        if (!key)
            co_return key.error();
        if (*key)
            self->setProwlarrKey(**key);
    }
    if (self->m_prowlarrKey.isEmpty())
        co_return std::optional<QString>();
    // A copy: QCoro moves from an lvalue of another type than the task's.
    co_return std::optional<QString>(self->m_prowlarrURL);
}

QCoro::Task<Result<ProwlarrImportCount, TorznabError>> ReleaseSearchEngine::importFromProwlarr()
{
    const QPointer<ReleaseSearchEngine> self(this);
    const QString url = m_prowlarrURL;
    const QString key = m_prowlarrKey;
    auto checking = sendsLocalKeyAway(url, key);
    const bool away = co_await checking;
    if (away)
        co_return localKeyRefused();
    if (!self)
        co_return ProwlarrImportCount {};
    auto fetch = ProwlarrImporter::fetchIndexers(m_network, url, key);
    const Result<QList<ProwlarrIndexer>, TorznabError> indexers = co_await fetch;
    if (!indexers)
        co_return indexers.error();
    if (!self)
        co_return ProwlarrImportCount {};
    co_return self->merge(*indexers, url, key);
}

// The sources as they are now (the user may have edited them during the fetch), but the address and
// key the list came from: an address changed meanwhile would give its host the key checked above.
ProwlarrImportCount ReleaseSearchEngine::merge(
    const QList<ProwlarrIndexer>& indexers, const QString& prowlarrURL, const QString& prowlarrKey)
{
    const std::optional<QUrl> root = ProwlarrImporter::normalizedRoot(prowlarrURL);
    if (!root)
        return {};
    ProwlarrImportCount count;
    QList<TorznabSource> sources = m_sources;
    for (const ProwlarrIndexer& indexer : indexers) {
        const QString endpoint = ProwlarrImporter::endpoint(*root, indexer.id);
        const auto known = std::find_if(
            sources.begin(), sources.end(), [&](const TorznabSource& source) { return source.endpoint == endpoint; });
        if (known != sources.end()) {
            known->name = indexer.name;
            known->apiKey = prowlarrKey;
            ++count.updated;
        } else {
            sources.append(
                TorznabSource { QUuid::createUuid(), indexer.name, endpoint, indexer.isEnabled, prowlarrKey });
            ++count.added;
        }
    }
    setSources(sources);
    return count;
}
