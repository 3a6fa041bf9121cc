/*
 * Shows the search engine's indexers on the settings page and holds the add sheet's fields until
 * they are submitted. Edits to sources go straight to the engine, whose signals come back as
 * searchChanged and importChanged. Detection and import are coroutines started without waiting;
 * the page may be destroyed while they are suspended, so they check a QPointer before touching
 * members again.
 */
#include "IndexerSettings.h"

#include "Models/FrenchCount.h"
#include "Models/SearchSources.h"
#include "SourceLinks.h"

IndexerSettings::IndexerSettings(QObject* parent)
    : QObject(parent)
{
}

void IndexerSettings::setSearch(ReleaseSearchEngine* search)
{
    if (!SourceLinks::replace(m_search, search, this))
        return;
    SourceLinks::forward(
        m_search.data(), { &ReleaseSearchEngine::sourcesChanged }, this, &IndexerSettings::searchChanged);
    SourceLinks::forward(
        m_search.data(), { &ReleaseSearchEngine::prowlarrKeyChanged }, this, &IndexerSettings::importChanged);
    // A change of engine alters the list and the import state without the engine emitting
    // anything, so both signals are sent by hand.
    Q_EMIT searchChanged();
    Q_EMIT importChanged();
}

QVariantList IndexerSettings::sources() const
{
    QVariantList rows;
    if (!m_search)
        return rows;
    for (const TorznabSource& source : m_search->sources())
        rows.append(QVariantMap { { QStringLiteral("id"), source.id }, { QStringLiteral("name"), source.name },
            { QStringLiteral("endpoint"), source.endpoint }, { QStringLiteral("isEnabled"), source.isEnabled } });
    return rows;
}

bool IndexerSettings::canImport() const
{
    return m_search && !m_search->prowlarrKey().isEmpty() && !m_isImporting;
}

void IndexerSettings::setAddingSource(bool adding)
{
    setSheetField(m_isAddingSource, adding);
}

void IndexerSettings::setNewName(const QString& name)
{
    setSheetField(m_newName, name);
}

void IndexerSettings::setNewEndpoint(const QString& endpoint)
{
    setSheetField(m_newEndpoint, endpoint);
}

void IndexerSettings::setNewKey(const QString& key)
{
    setSheetField(m_newKey, key);
}

// An equal value stops here, so a field bound both ways does not loop: the text written back after
// sheetChanged matches and emits nothing more.
template <typename T> void IndexerSettings::setSheetField(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT sheetChanged();
}

bool IndexerSettings::canAdd() const
{
    return !SearchSources::isBlank(m_newEndpoint);
}

void IndexerSettings::addSource()
{
    if (!m_search || !canAdd())
        return;
    m_search->addSource(m_newName, m_newEndpoint, m_newKey);
    // Cleared directly rather than through the setters, so the page gets one sheetChanged with the
    // sheet already empty and closed, not up to four.
    m_newName.clear();
    m_newEndpoint.clear();
    m_newKey.clear();
    m_isAddingSource = false;
    Q_EMIT sheetChanged();
}

void IndexerSettings::toggleSource(const QUuid& id)
{
    if (m_search)
        m_search->toggleSource(id);
}

void IndexerSettings::removeSource(const QUuid& id)
{
    if (m_search)
        m_search->removeSource(id);
}

void IndexerSettings::importIndexers()
{
    if (canImport())
        (void)runImport();
}

void IndexerSettings::setImportMessage(const QString& message)
{
    m_importMessage = message;
    Q_EMIT importChanged();
}

QCoro::Task<> IndexerSettings::runDetection()
{
    if (!m_search)
        co_return;
    QPointer<IndexerSettings> self(this);
    auto detecting = m_search->detectProwlarr();
    const Result<std::optional<QString>, TorznabError> found = co_await detecting;
    // There are two levels to test: a failed call shows its error, while a successful one may
    // still hold no value, meaning nothing was detected.
    if (self)
        setImportMessage(!found ? found.error().description() : *found ? Detected : NotDetected);
}

QCoro::Task<> IndexerSettings::runImport()
{
    if (!m_search)
        co_return;
    QPointer<IndexerSettings> self(this);
    // Set before the first suspension, so a second importIndexers finds canImport false while this
    // one runs.
    m_isImporting = true;
    Q_EMIT importChanged();
    const Result<ProwlarrImportCount, TorznabError> result = co_await m_search->importFromProwlarr();
    if (!self)
        co_return;
    // Reset before setImportMessage, whose single importChanged then covers the message,
    // isImporting and canImport together.
    m_isImporting = false;
    setImportMessage(result ? QStringLiteral("%1 ajouté%2, %3 mis à jour.")
                                  .arg(result->added)
                                  .arg(FrenchCount::pluralS(result->added))
                                  .arg(result->updated)
                            : result.error().description());
}
