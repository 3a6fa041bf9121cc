// The release sources: French tracker sites, public index addresses and the usable-source count.
#include "Models/FrenchCount.h"
#include "Models/SearchSources.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SettingsKeys.h"
#include "Persistence/SourceDefaults.h"
#include "Platform/UserDefaults.h"

#include <QJsonDocument>

namespace K = SettingsKeys;

namespace {

// Loads the release source settings into memory, saves changes to the tracker list and answers
// questions about how many sources can be searched. loadReleaseSources has to run before the count
// means anything, because the count is worked out from the members it fills. Defaults stand in for
// missing values at load time and are not written to the store. The count, the yes-or-no check and
// the summary text share one calculation, so they cannot disagree for the same input.
const QString DefaultPirateBayURL = QStringLiteral("https://apibay.org");
const QString DefaultTorrentsCsvURL = QStringLiteral("https://torrents-csv.com");
const QString DefaultNyaaURL = QStringLiteral("https://nyaa.si");
const QString DefaultPublicIndexSite = QStringLiteral("all");

} // namespace

QString SourceDefaults::torrentsCsvURL()
{
    return DefaultTorrentsCsvURL;
}
QString SourceDefaults::nyaaURL()
{
    return DefaultNyaaURL;
}

namespace {

std::optional<QList<FrenchTrackerSource>> decodedTrackers(const std::optional<QByteArray>& data)
{
    // Nullopt means there is no usable stored list, which lets the caller tell that apart from a
    // list that was stored empty.
    if (!data)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    // Malformed data parses to a null document, which is not an array, so it ends here too and the
    // caller moves on to its fallbacks.
    if (!document.isArray())
        return std::nullopt;
    return FrenchTrackerSource::listFromJson(document.array());
}

} // namespace

QList<FrenchTrackerSource> AppSettings::shippedTrackers()
{
    // Built once, on the first call; callers receive a copy they can change without affecting
    // later calls.
    static const QList<FrenchTrackerSource> shipped = {
        FrenchTrackerSource::make(QStringLiteral("YggTorrent"), QStringLiteral("https://www.yggtorrent.top")),
        FrenchTrackerSource::make(QStringLiteral("Torrent9"), QStringLiteral("https://www.torrent9.fm")),
        FrenchTrackerSource::make(QStringLiteral("OxTorrent"), QStringLiteral("https://www.oxtorrent.co")),
        FrenchTrackerSource::make(QStringLiteral("Cpasbien"), QStringLiteral("https://www.cpasbien.tw")),
    };
    return shipped;
}

void AppSettings::loadReleaseSources()
{
    m_frenchTrackers = loadFrenchTrackers();
    // The default applies only when stringValue gives nothing; an empty string it returns is kept
    // and not replaced by the default address.
    m_pirateBayURL = m_defaults.stringValue(K::pirateBayURL).value_or(DefaultPirateBayURL);
    m_torrentsCsvURL = m_defaults.stringValue(K::torrentsCsvURL).value_or(DefaultTorrentsCsvURL);
    m_nyaaURL = m_defaults.stringValue(K::nyaaURL).value_or(DefaultNyaaURL);
    m_publicIndexURL = m_defaults.stringValue(K::publicIndexURL).value_or(QString());
    m_publicIndexSite = m_defaults.stringValue(K::publicIndexSite).value_or(DefaultPublicIndexSite);
}

/// The stored list as it stands (even empty); else the sites of the two older single-address
/// settings; else the shipped sites. Nothing is written back.
QList<FrenchTrackerSource> AppSettings::loadFrenchTrackers() const
{
    if (std::optional<QList<FrenchTrackerSource>> stored = decodedTrackers(m_defaults.dataValue(K::frenchTrackers)))
        return *stored;
    QList<FrenchTrackerSource> legacy;
    const std::pair<const QString&, QString> legacySites[] = {
        { K::legacyTorrent9URL, QStringLiteral("Torrent9") },
        { K::legacyOxTorrentURL, QStringLiteral("OxTorrent") },
    };
    for (const auto& [key, name] : legacySites) {
        const QString address = m_defaults.stringValue(key).value_or(QString());
        // An empty address counts as not set. With only the Torrent9 address filled in, the result
        // is a list of one site, without the shipped ones.
        if (!address.isEmpty())
            legacy.append(FrenchTrackerSource::make(name, address));
    }
    return legacy.isEmpty() ? shippedTrackers() : legacy;
}

void AppSettings::setFrenchTrackers(const QList<FrenchTrackerSource>& value)
{
    // An equal list neither writes nor signals, so a slot that sets the same list again does not
    // start a loop.
    if (m_frenchTrackers == value)
        return;
    m_frenchTrackers = value;
    const QJsonArray json = FrenchTrackerSource::toJson(value);
    // An empty list is written as "[]" and the key is not removed, so the next load finds a stored
    // list and does not bring back the shipped sites.
    m_defaults.setData(K::frenchTrackers, QJsonDocument(json).toJson(QJsonDocument::Compact));
    Q_EMIT frenchTrackersChanged();
}

qsizetype AppSettings::usableSourceCount(const QList<TorznabSource>& torznab) const
{
    // The four addresses are all plain strings, so a swapped pair would still compile; keep them
    // in the order that available expects.
    return SearchSources::available(
        m_frenchTrackers, torznab, m_publicIndexURL, m_pirateBayURL, m_torrentsCsvURL, m_nyaaURL)
        .size();
}

bool AppSettings::hasSearchSources(const QList<TorznabSource>& torznab) const
{
    return usableSourceCount(torznab) > 0;
}

QString AppSettings::searchSourceSummary(const QList<TorznabSource>& torznab) const
{
    const qsizetype count = usableSourceCount(torznab);
    return FrenchCount::counted(count, u"source");
}
