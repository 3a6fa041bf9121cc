// The indexer registry: the saved list of Torznab sources with their keys, and de-duplication.
#include "Services/Download/ReleaseSearchEngine.h"

#include "Models/SearchSources.h"
#include "Models/Text.h"
#include "Models/TitleMatcher.h"
#include "Persistence/SecretStore.h"
#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"
#include "Platform/UserDefaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

const QString ProwlarrAccount = QStringLiteral("prowlarr");

/// The sources of the file; none when it does not hold "custom" with four valid members per element.
std::optional<QList<TorznabSource>> sourcesFromJson(const QByteArray& data)
{
    // Text that is not valid JSON yields an empty object, whose missing "custom" is no array, so
    // it ends here as well.
    const QJsonValue custom = QJsonDocument::fromJson(data).object().value(u"custom");
    if (!custom.isArray())
        return std::nullopt;
    QList<TorznabSource> sources;
    for (const QJsonValue& element : custom.toArray()) {
        std::optional<TorznabSource> source = TorznabSource::fromJson(element);
        // One invalid element rejects the whole list. Skipping it would let the next save write a
        // shortened list as if it were complete.
        if (!source)
            return std::nullopt;
        sources.append(*source);
    }
    return sources;
}

QByteArray releaseSearchEngineEncoded(const QList<TorznabSource>& sources)
{
    QJsonArray custom;
    for (const TorznabSource& source : sources)
        custom.append(source.toJson());
    return QJsonDocument(QJsonObject { { QStringLiteral("custom"), custom } }).toJson(QJsonDocument::Compact);
}

/// Writes the secret only when it differs from the stored one: a save stores every key again.
void storeSecret(const QString& value, const QString& account)
{
    // A missing secret compares as empty, so a source without a key causes no write when nothing
    // is stored for it.
    if (SecretStore::get(account).value_or(QString()) != value)
        (void)SecretStore::set(value, account);
}

} // namespace

ReleaseSearchEngine::ReleaseSearchEngine(UserDefaults& defaults, QString defaultProwlarrURL, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_defaultProwlarrURL(std::move(defaultProwlarrURL))
{
    m_prowlarrURL = m_defaults.stringValue(ProwlarrURLKey).value_or(m_defaultProwlarrURL);
    m_prowlarrKey = SecretStore::get(ProwlarrAccount).value_or(QString());
    load();
}

ReleaseSearchEngine::~ReleaseSearchEngine() = default;

QString ReleaseSearchEngine::filePath()
{
    return AppPaths::supportDirectory() + QStringLiteral("/indexers.json");
}

QString ReleaseSearchEngine::secretAccount(const QUuid& id)
{
    return QStringLiteral("indexer.") + Text::uuidText(id);
}

void ReleaseSearchEngine::setSources(const QList<TorznabSource>& sources)
{
    // Setting an equal list neither saves nor signals. Callers must therefore pass a changed copy:
    // editing m_sources in place first would make the two lists equal here and the change would go
    // unsaved and unannounced.
    if (m_sources == sources)
        return;
    m_sources = sources;
    // While loading, the list has just come from the file and is not written back, but the signal
    // is still sent.
    if (!m_isLoading)
        save();
    Q_EMIT sourcesChanged();
}

QList<TorznabSource> ReleaseSearchEngine::enabledSources() const
{
    QList<TorznabSource> enabled;
    std::copy_if(m_sources.cbegin(), m_sources.cend(), std::back_inserter(enabled),
        [](const TorznabSource& source) { return source.isEnabled; });
    return enabled;
}

void ReleaseSearchEngine::setProwlarrURL(const QString& url)
{
    if (m_prowlarrURL == url)
        return;
    m_prowlarrURL = url;
    m_defaults.setValue(ProwlarrURLKey, url);
    Q_EMIT prowlarrURLChanged();
}

void ReleaseSearchEngine::setProwlarrKey(const QString& key)
{
    if (m_prowlarrKey == key)
        return;
    m_prowlarrKey = key;
    (void)SecretStore::set(key, ProwlarrAccount);
    Q_EMIT prowlarrKeyChanged();
}

void ReleaseSearchEngine::addSource(const QString& name, const QString& endpoint, const QString& apiKey)
{
    const QString trimmedEndpoint = SearchSources::trimmedBlanks(endpoint);
    if (trimmedEndpoint.isEmpty())
        return;
    // The number follows the current length of the list: with two sources present, a nameless one
    // becomes "Indexeur 3".
    const QString shownName = name.isEmpty() ? QStringLiteral("Indexeur %1").arg(m_sources.size() + 1) : name;
    QList<TorznabSource> sources = m_sources;
    sources.append(
        TorznabSource { QUuid::createUuid(), shownName, trimmedEndpoint, true, SearchSources::trimmedBlanks(apiKey) });
    setSources(sources);
}

// The key is cleared explicitly because saving visits only the sources still in the list and would
// leave this one's key behind.
void ReleaseSearchEngine::removeSource(const QUuid& id)
{
    (void)SecretStore::set(std::nullopt, secretAccount(id));
    QList<TorznabSource> sources = m_sources;
    sources.removeIf([&](const TorznabSource& source) { return source.id == id; });
    setSources(sources);
}

void ReleaseSearchEngine::toggleSource(const QUuid& id)
{
    QList<TorznabSource> sources = m_sources;
    const auto found
        = std::find_if(sources.begin(), sources.end(), [&](const TorznabSource& source) { return source.id == id; });
    // An unknown id changes nothing, so there is no save and no signal.
    if (found == sources.end())
        return;
    found->isEnabled = !found->isEnabled;
    setSources(sources);
}

QList<ReleaseResult> ReleaseSearchEngine::dedupe(const QList<ReleaseResult>& releases)
{
    QSet<QString> seen;
    QList<ReleaseResult> kept;
    kept.reserve(releases.size());
    for (const ReleaseResult& release : releases) {
        // The size is part of the key, so the same name in two sizes stays twice, while two
        // releases of one name that both lack a size count as duplicates. The separator keeps
        // "film 1" with size 23 apart from "film 12" with size 3.
        const QString key
            = TitleMatcher::normalize(release.title) + QLatin1Char('|') + QString::number(release.sizeBytes);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.append(release);
    }
    return kept;
}

void ReleaseSearchEngine::load()
{
    QFile file(filePath());
    // Without a file, as on a first start, the list stays empty and nothing is flagged to be set
    // aside.
    if (!file.open(QIODevice::ReadOnly))
        return;
    std::optional<QList<TorznabSource>> sources = sourcesFromJson(file.readAll());
    if (!sources) {
        // Only a flag is set here; the file stays untouched on disk until the next save moves it.
        m_unreadableFile = true;
        return;
    }
    // Keys are filled in before the list is set, so that receivers of the signal see complete
    // sources. Otherwise a later save would also compare empty keys with the stored ones and
    // overwrite them.
    for (TorznabSource& source : *sources)
        source.apiKey = SecretStore::get(secretAccount(source.id)).value_or(QString());
    // The flag must surround the call, since setSources reads it to decide whether to save.
    m_isLoading = true;
    setSources(*sources);
    m_isLoading = false;
}

void ReleaseSearchEngine::save()
{
    storeKeys();
    // This must come before the write below, which would otherwise replace the unread list.
    if (m_unreadableFile) {
        // The list that did not load is kept beside the new one rather than lost.
        const QString aside = filePath() + QStringLiteral(".illisible");
        // QFile::rename does not overwrite an existing file, so an earlier copy set aside has to
        // go first.
        QFile::remove(aside);
        QFile::rename(filePath(), aside);
        // Cleared so that the next save does not move the newly written list aside in turn.
        m_unreadableFile = false;
    }
    (void)PrivateFile::write(filePath(), releaseSearchEngineEncoded(m_sources));
}

void ReleaseSearchEngine::storeKeys() const
{
    // Goes through the whole list, since setSources does not say which source changed; storeSecret
    // skips the keys that are already stored.
    for (const TorznabSource& source : m_sources)
        storeSecret(source.apiKey, secretAccount(source.id));
}
