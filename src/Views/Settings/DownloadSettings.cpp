/*
 * Decides which sections a download settings page shows, and turns its folder rows, index switches
 * and French tracker rows into reads and writes of AppSettings. The folder and index getters read
 * m_settings on each call, while a tracker edit copies the list, changes the copy and writes it
 * back whole. sitesChanged drives the tracker rows: the constructor ties it to showSites, which
 * passes the list, the running tests and the verdicts to m_sites. A test is a coroutine that marks
 * its site in m_probing, awaits the prober and then stores the verdict, announcing both steps.
 */
#include "DownloadSettings.h"

#include "Persistence/SourceDefaults.h"
#include "SourceLinks.h"

#include <QDir>
#include <QHash>
#include <algorithm>

namespace {

// One block of the pages; it can stand on several of them, and an advanced one also waits for the
// switch.
struct Section
{
    QString header;
    // Compared by exact text with the rubrique a page sets, so both spellings must stay the same.
    QStringList rubriques;
    bool advanced;
};

// Page order; the advanced-options switch (no header) stands on every page, above every advanced
// section: turned on, it stays where it is and what it adds opens below it.
const QList<Section>& allSections()
{
    // Built once, on the first call. The order here is the order on screen: "destination" with the
    // advanced options on gives "Destination", the empty header of the switch, then "Démarrage";
    // with them off, the last one goes.
    static const QList<Section> sections {
        { QStringLiteral("Destination"), { QStringLiteral("destination") }, false },
        { QStringLiteral("Index publics"), { QStringLiteral("sources") }, false },
        { QStringLiteral("Sites francophones"), { QStringLiteral("sources") }, false },
        { QString(),
            { QStringLiteral("destination"), QStringLiteral("sources"), QStringLiteral("moteur"),
                QStringLiteral("simultane") },
            false },
        { QStringLiteral("Indexeurs"), { QStringLiteral("sources") }, true },
        { QStringLiteral("Prowlarr"), { QStringLiteral("sources") }, true },
        { QStringLiteral("Moteur"), { QStringLiteral("moteur") }, true },
        { QStringLiteral("Téléchargements simultanés"), { QStringLiteral("simultane") }, true },
        { QStringLiteral("Démarrage"), { QStringLiteral("destination") }, true },
        { QStringLiteral("Filtres de résultats"), { QStringLiteral("moteur") }, true },
        { QStringLiteral("Débit et partage"), { QStringLiteral("moteur") }, true },
        { QStringLiteral("Trackers publics"), { QStringLiteral("sources") }, true },
        { QStringLiteral("Accessibilité"), { QStringLiteral("moteur") }, true },
    };
    return sections;
}

QString folderText(const QUrl& folder)
{
    return folder.isEmpty() ? DownloadSettings::Unconfigured : QDir::toNativeSeparators(folder.toLocalFile());
}

/// The first site with this id: the one its row edits.
template <typename Sites> auto siteWith(Sites& sites, const QUuid& id)
{
    // Yields the end iterator when no site has the id, so callers compare before dereferencing. A
    // non-const list gives an iterator that editSite can write through.
    return std::find_if(sites.begin(), sites.end(), [&id](const FrenchTrackerSource& site) { return site.id == id; });
}

bool holds(const QList<FrenchTrackerSource>& sites, const QUuid& id)
{
    return siteWith(sites, id) != sites.end();
}

} // namespace

DownloadSettings::DownloadSettings(QObject* parent)
    : QObject(parent)
{
    // Connected at construction, ahead of outside listeners, so m_sites is handed the new state
    // before they react to the same signal.
    connect(this, &DownloadSettings::sitesChanged, this, &DownloadSettings::showSites);
}

void DownloadSettings::setSettings(AppSettings* settings)
{
    // Stops here when replace reports no change, so the links below aren't made twice for the same
    // settings.
    if (!SourceLinks::replace(m_settings, settings, this))
        return;
    SourceLinks::forward(m_settings.data(),
        { &AppSettings::moviesFolderPathChanged, &AppSettings::seriesFolderPathChanged }, this,
        &DownloadSettings::foldersChanged);
    SourceLinks::forward(m_settings.data(), { &AppSettings::torrentsCsvURLChanged, &AppSettings::nyaaURLChanged }, this,
        &DownloadSettings::indexesChanged);
    SourceLinks::forward(
        m_settings.data(), { &AppSettings::frenchTrackersChanged }, this, &DownloadSettings::sitesChanged);
    // The folders, indexes and sites all come from the settings, so a swap announces each group;
    // with null settings the getters fall back to "not configured", off and an empty list.
    Q_EMIT sourcesChanged();
    Q_EMIT foldersChanged();
    Q_EMIT indexesChanged();
    Q_EMIT sitesChanged();
}

void DownloadSettings::setProber(ReleaseSourceClients* prober)
{
    if (SourceLinks::replace(m_prober, prober, this))
        Q_EMIT sourcesChanged();
}

void DownloadSettings::setRubrique(const QString& rubrique)
{
    if (rubrique == m_rubrique)
        return;
    m_rubrique = rubrique;
    Q_EMIT sectionsChanged();
}

void DownloadSettings::setShowAdvanced(bool show)
{
    if (show == m_showAdvanced)
        return;
    m_showAdvanced = show;
    Q_EMIT sectionsChanged();
}

QStringList DownloadSettings::sectionsFor(const QString& rubrique, bool showAdvanced)
{
    QStringList headers;
    for (const Section& section : allSections()) {
        // An empty rubrique matches every section, and an unknown one matches none, not even the
        // switch.
        const bool onPage = rubrique.isEmpty() || section.rubriques.contains(rubrique);
        if (onPage && (showAdvanced || !section.advanced))
            headers.append(section.header);
    }
    return headers;
}

// A page holding only the switch would look empty: its note says what the switch adds there.
QString DownloadSettings::advancedNoteFor(const QString& rubrique)
{
    static const QHash<QString, QString> added {
        { QStringLiteral("destination"), QStringLiteral("le délai avant le démarrage d'un téléchargement") },
        { QStringLiteral("sources"),
            QStringLiteral("vos indexeurs Torznab, Prowlarr et une instance de trackers publics") },
        { QStringLiteral("moteur"),
            QStringLiteral("l'état du moteur de téléchargement, le ménage de la liste, les filtres de qualité, "
                           "les limites de débit, le ratio de partage et le port d'écoute des pairs") },
        { QStringLiteral("simultane"),
            QStringLiteral("l'ouverture de Vimbo avec la session, les amis dont les rendez‑vous sont acceptés "
                           "d'office et vos réseaux habituels") },
    };
    const QString defaults = QStringLiteral(
        "Les valeurs par défaut conviennent dans la plupart des cas — n'y touchez que si quelque chose ne "
        "fonctionne pas.");
    const auto found = added.constFind(rubrique);
    // Reached for the empty rubrique and for one without an entry: the general summary stands in
    // for the page's own.
    if (found == added.cend())
        return QStringLiteral("Moteur de téléchargement, port d'écoute, filtres de qualité, limites de débit et "
                              "partage. ")
            + defaults;
    return QStringLiteral("Ajoute à cette page ") + *found + QStringLiteral(". ") + defaults;
}

QString DownloadSettings::moviesFolder() const
{
    return m_settings ? folderText(m_settings->moviesFolderURL()) : Unconfigured;
}

QString DownloadSettings::seriesFolder() const
{
    return m_settings ? folderText(m_settings->seriesFolderURL()) : Unconfigured;
}

bool DownloadSettings::torrentsCsvEnabled() const
{
    // There is no separate on/off flag: an index counts as enabled exactly when its address isn't
    // empty.
    return m_settings && !m_settings->torrentsCsvURL().isEmpty();
}

void DownloadSettings::setTorrentsCsvEnabled(bool enabled)
{
    // On writes the default address and off writes an empty one, which is what torrentsCsvEnabled
    // tests.
    if (m_settings)
        m_settings->setTorrentsCsvURL(enabled ? SourceDefaults::torrentsCsvURL() : QString());
}

bool DownloadSettings::nyaaEnabled() const
{
    return m_settings && !m_settings->nyaaURL().isEmpty();
}

void DownloadSettings::setNyaaEnabled(bool enabled)
{
    if (m_settings)
        m_settings->setNyaaURL(enabled ? SourceDefaults::nyaaURL() : QString());
}

void DownloadSettings::showSites()
{
    // Without settings an empty list is shown, which clears rows left from the previous ones.
    m_sites.show(m_settings ? m_settings->frenchTrackers() : QList<FrenchTrackerSource>(), m_probing, m_verdicts);
}

bool DownloadSettings::canProbeAll() const
{
    // Depends on m_probing as well as on the list, which is why runProbe emits sitesChanged at
    // both ends of a test.
    return m_settings && !m_settings->frenchTrackers().isEmpty() && m_probing.isEmpty();
}

// Shared path of the three site setters. The edit is applied to a copy, so nothing changes in the
// settings until the whole list is written back.
template <typename Edit> void DownloadSettings::editSite(const QUuid& id, Edit edit)
{
    if (!m_settings)
        return;
    QList<FrenchTrackerSource> sites = m_settings->frenchTrackers();
    const auto found = siteWith(sites, id);
    if (found == sites.end())
        return;
    edit(*found);
    m_settings->setFrenchTrackers(sites);
}

void DownloadSettings::setSiteEnabled(const QUuid& id, bool enabled)
{
    editSite(id, [enabled](FrenchTrackerSource& site) { site.isEnabled = enabled; });
}

void DownloadSettings::setSiteName(const QUuid& id, const QString& name)
{
    editSite(id, [&name](FrenchTrackerSource& site) { site.name = name; });
}

void DownloadSettings::setSiteAddress(const QUuid& id, const QString& address)
{
    editSite(id, [&address](FrenchTrackerSource& site) { site.baseURL = address; });
}

void DownloadSettings::addSite()
{
    if (!m_settings)
        return;
    QList<FrenchTrackerSource> sites = m_settings->frenchTrackers();
    // Nothing looks for an existing blank site, so each call adds another row.
    sites.append(FrenchTrackerSource::make(QString(), QString()));
    m_settings->setFrenchTrackers(sites);
}

void DownloadSettings::addKnownSites()
{
    if (!m_settings)
        return;
    // Taken by value, because its id may be replaced below.
    for (FrenchTrackerSource known : FrenchTrackerSource::known()) {
        // Read again on each pass, so a site added by the previous one counts in the name and id
        // checks.
        QList<FrenchTrackerSource> sites = m_settings->frenchTrackers();
        const bool present
            = std::any_of(sites.cbegin(), sites.cend(), [&known](const auto& site) { return site.name == known.name; });
        if (present)
            continue;
        // A renamed earlier copy may still hold the known site's id: two rows with one id would edit
        // the same site.
        while (holds(sites, known.id))
            known.id = QUuid::createUuid();
        sites.append(known);
        m_settings->setFrenchTrackers(sites);
    }
}

void DownloadSettings::removeSite(const QUuid& id)
{
    if (!m_settings)
        return;
    // Dropped before the list is written, so a refresh caused by that write no longer finds the
    // verdict.
    m_verdicts.remove(id);
    QList<FrenchTrackerSource> sites = m_settings->frenchTrackers();
    // Takes out every entry with this id, whereas editSite changes only the first.
    sites.removeIf([&id](const FrenchTrackerSource& site) { return site.id == id; });
    m_settings->setFrenchTrackers(sites);
}

void DownloadSettings::probe(const QUuid& id)
{
    // A site already under test is skipped; a second run would share its single entry in
    // m_probing, and the first to end would clear it.
    if (!m_settings || m_probing.contains(id))
        return;
    const QList<FrenchTrackerSource> sites = m_settings->frenchTrackers();
    const auto found = siteWith(sites, id);
    if (found != sites.end())
        (void)runProbe(*found);
}

void DownloadSettings::probeAll()
{
    // Checked once, before the loop: the first runProbe fills m_probing, so a check per site would
    // stop after one.
    if (!canProbeAll())
        return;
    for (const FrenchTrackerSource& site : m_settings->frenchTrackers())
        (void)runProbe(site);
}

// The site is a by-value parameter because a coroutine outlives its caller's locals; a reference
// could dangle after the first suspension. Without a prober it ends at once, with no verdict and
// no signal.
QCoro::Task<> DownloadSettings::runProbe(FrenchTrackerSource site)
{
    if (!m_prober)
        co_return;
    // The page may be destroyed during the await, so self is checked before any member is touched
    // again.
    QPointer<DownloadSettings> self(this);
    // Copied now, since the site is moved into the prober below.
    const QUuid id = site.id;
    m_probing.insert(id);
    Q_EMIT sitesChanged();
    auto testing = m_prober->probe(std::move(site));
    const SourceProbe::Verdict verdict = co_await testing;
    if (!self)
        co_return;
    // Verdict and end of test are both recorded before the signal, so the row goes straight from
    // testing to its result.
    m_verdicts.insert(id, verdict);
    m_probing.remove(id);
    Q_EMIT sitesChanged();
}
