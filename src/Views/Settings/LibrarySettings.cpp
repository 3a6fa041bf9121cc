/*
 * Turns the folder paths held by the settings, and the titles, phase and warnings held by the
 * store, into the page's texts. Both sources are QPointers linked by follow, which relays their
 * signals as changed so that the getters are read again. Static functions build the texts from
 * plain values; the members fetch those values and give an empty text when a source they need is
 * missing.
 */
#include "LibrarySettings.h"

#include "Design/Format.h"
#include "Models/FrenchCount.h"
#include "Persistence/AppSettings.h"
#include "Services/Library/FilenameParser.h"
#include "SourceLinks.h"
#include "Store/LibraryStore.h"

#include <algorithm>

LibrarySettings::LibrarySettings(QObject* parent)
    : QObject(parent)
{
}

void LibrarySettings::setSettings(AppSettings* settings)
{
    if (SourceLinks::replace(m_settings, settings, this))
        follow();
}

void LibrarySettings::setStore(LibraryStore* store)
{
    if (SourceLinks::replace(m_store, store, this))
        follow();
}

void LibrarySettings::follow()
{
    SourceLinks::forward(m_settings.data(),
        { &AppSettings::moviesFolderPathChanged, &AppSettings::seriesFolderPathChanged }, this,
        &LibrarySettings::changed);
    SourceLinks::forward(m_store.data(),
        { &LibraryStore::itemsChanged, &LibraryStore::phaseChanged, &LibraryStore::lastScanDateChanged,
            &LibraryStore::scanWarningsChanged },
        this, &LibrarySettings::changed);
    // The store may be null here, before one is set or after it is destroyed, and connect needs a
    // real sender.
    if (m_store)
        connect(m_store, &LibraryStore::itemChanged, this, &LibrarySettings::changed);
    // The first signal covers the two source properties, the second the values computed from them;
    // replacing a source affects both groups.
    Q_EMIT sourcesChanged();
    Q_EMIT changed();
}

QString LibrarySettings::folderText(const std::optional<QString>& path, qsizetype titles)
{
    if (!path || path->isEmpty())
        return QStringLiteral("Aucun dossier choisi");
    // One call: a "%2" inside the path is never taken for a placeholder.
    return QStringLiteral("%1 · %2").arg(*path, FrenchCount::counted(titles, u"titre"));
}

QString LibrarySettings::lastScanText(const std::optional<QDateTime>& date, const QDateTime& now)
{
    if (!date)
        return QStringLiteral("Jamais analysé.");
    return QStringLiteral("Dernière analyse %1.").arg(Format::relative(date, now));
}

QString LibrarySettings::warningsHeader(qsizetype count)
{
    return FrenchCount::counted(count, u"avertissement") + QStringLiteral(" lors de la dernière analyse");
}

QString LibrarySettings::extensionList(const QSet<QString>& extensions)
{
    // A QSet has no fixed order, so without the sort the text could differ between runs. The set
    // mp4, avi, mkv reads "avi · mkv · mp4".
    QStringList sorted(extensions.cbegin(), extensions.cend());
    std::sort(sorted.begin(), sorted.end()); // QString's order is code-point order
    return sorted.join(QStringLiteral(" · "));
}

bool LibrarySettings::hasMoviesFolder() const
{
    // A null and an empty QString compare equal, so a missing path and an empty one both count as
    // no folder, as in folderText.
    return m_settings && m_settings->moviesFolderPath().value_or(QString()) != QString();
}

bool LibrarySettings::hasSeriesFolder() const
{
    return m_settings && m_settings->seriesFolderPath().value_or(QString()) != QString();
}

QString LibrarySettings::moviesHelp() const
{
    // The text joins a path from the settings with a count from the store, so it needs both.
    if (!m_settings || !m_store)
        return {};
    return folderText(m_settings->moviesFolderPath(), m_store->movies().size());
}

QString LibrarySettings::seriesHelp() const
{
    if (!m_settings || !m_store)
        return {};
    return folderText(m_settings->seriesFolderPath(), m_store->series().size());
}

bool LibrarySettings::busy() const
{
    return m_store && m_store->phase().isBusy();
}

QString LibrarySettings::lastScanText() const
{
    if (!m_store)
        return {};
    return lastScanText(m_store->lastScanDate(), QDateTime::currentDateTime());
}

QString LibrarySettings::warningsHeader() const
{
    return m_store ? warningsHeader(m_store->scanWarnings().size()) : QString();
}

QStringList LibrarySettings::shownWarnings() const
{
    // A shorter list is returned whole. With 12 warnings the page lists the first 8, while
    // warningsHeader still says 12.
    return m_store ? m_store->scanWarnings().mid(0, ShownWarnings) : QStringList();
}

QString LibrarySettings::extensionsText() const
{
    return extensionList(FilenameParser::videoExtensions());
}

void LibrarySettings::scan()
{
    // The returned task is not awaited; the store's signals, relayed by follow, report how the
    // scan goes.
    if (m_store)
        (void)m_store->scan(LibraryStore::ScanReason::manual);
}

void LibrarySettings::reset()
{
    if (m_store)
        (void)m_store->resetLibrary();
}
