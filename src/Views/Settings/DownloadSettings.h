#pragma once

#include "App/ReleaseSourceClients.h"
#include "Persistence/AppSettings.h"
#include "TrackerSiteRows.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The download pages' state and actions: which sections a page shows, the destination rows, the
/// public index switches and the French tracker sites, edited by id so that a row keeps editing its
/// own site when others come and go, with their tests. Every lasting change goes through the
/// settings; the tests' verdicts live only as long as the page.
class DownloadSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    /// What tests a site: the release search's own site clients.
    Q_PROPERTY(ReleaseSourceClients* prober READ prober WRITE setProber NOTIFY sourcesChanged FINAL)
    /// "destination", "sources", "moteur" or "simultane"; empty shows every section.
    Q_PROPERTY(QString rubrique READ rubrique WRITE setRubrique NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(bool showAdvanced READ showAdvanced WRITE setShowAdvanced NOTIFY sectionsChanged FINAL)
    /// Section headers in page order; the advanced-options switch is the empty text.
    Q_PROPERTY(QStringList sections READ sections NOTIFY sectionsChanged FINAL)
    /// The note under the advanced-options switch: what turning it on adds to this page.
    Q_PROPERTY(QString advancedNote READ advancedNote NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(QString moviesFolder READ moviesFolder NOTIFY foldersChanged FINAL)
    Q_PROPERTY(QString seriesFolder READ seriesFolder NOTIFY foldersChanged FINAL)
    Q_PROPERTY(bool torrentsCsvEnabled READ torrentsCsvEnabled WRITE setTorrentsCsvEnabled NOTIFY indexesChanged FINAL)
    Q_PROPERTY(bool nyaaEnabled READ nyaaEnabled WRITE setNyaaEnabled NOTIFY indexesChanged FINAL)
    Q_PROPERTY(TrackerSiteRows* sites READ sites CONSTANT FINAL)
    /// "Tout tester" is offered: some site is listed and no test runs.
    Q_PROPERTY(bool canProbeAll READ canProbeAll NOTIFY sitesChanged FINAL)

public:
    static inline const QString Unconfigured = QStringLiteral("Dossier non configuré");

    explicit DownloadSettings(QObject* parent = nullptr);

    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    [[nodiscard]] ReleaseSourceClients* prober() const { return m_prober; }
    void setProber(ReleaseSourceClients* prober);
    [[nodiscard]] QString rubrique() const { return m_rubrique; }
    void setRubrique(const QString& rubrique);
    [[nodiscard]] bool showAdvanced() const { return m_showAdvanced; }
    void setShowAdvanced(bool show);

    /// The headers a page shows, in order, for a rubrique (empty: every one).
    [[nodiscard]] static QStringList sectionsFor(const QString& rubrique, bool showAdvanced);
    [[nodiscard]] QStringList sections() const { return sectionsFor(m_rubrique, m_showAdvanced); }
    /// The note under the switch for a rubrique (empty: every page's advanced sections).
    [[nodiscard]] static QString advancedNoteFor(const QString& rubrique);
    [[nodiscard]] QString advancedNote() const { return advancedNoteFor(m_rubrique); }

    [[nodiscard]] QString moviesFolder() const;
    [[nodiscard]] QString seriesFolder() const;

    [[nodiscard]] bool torrentsCsvEnabled() const;
    void setTorrentsCsvEnabled(bool enabled);
    [[nodiscard]] bool nyaaEnabled() const;
    void setNyaaEnabled(bool enabled);

    [[nodiscard]] TrackerSiteRows* sites() { return &m_sites; }
    [[nodiscard]] bool canProbeAll() const;
    /// Writes one field of the site with this id; a site no longer listed is left alone.
    Q_INVOKABLE void setSiteEnabled(const QUuid& id, bool enabled);
    Q_INVOKABLE void setSiteName(const QUuid& id, const QString& name);
    Q_INVOKABLE void setSiteAddress(const QUuid& id, const QString& address);
    /// "Ajouter un site": an enabled site without name or address, last.
    Q_INVOKABLE void addSite();
    /// "Sites connus": each known site whose exact name is missing, appended under an id no listed
    /// site holds.
    Q_INVOKABLE void addKnownSites();
    /// Forgets the site's verdict and removes it; a test under way still ends.
    Q_INVOKABLE void removeSite(const QUuid& id);

    /// "Tester": the site as listed now; nothing while its test runs.
    Q_INVOKABLE void probe(const QUuid& id);
    /// "Tout tester": every site, enabled or not, side by side.
    Q_INVOKABLE void probeAll();
    /// One test from start to verdict, for tests that await its end.
    [[nodiscard]] QCoro::Task<> runProbe(FrenchTrackerSource site);

Q_SIGNALS:
    void sourcesChanged();
    void sectionsChanged();
    void foldersChanged();
    void indexesChanged();
    void sitesChanged();

private:
    template <typename Edit> void editSite(const QUuid& id, Edit edit);
    void showSites();

    QPointer<AppSettings> m_settings;
    QPointer<ReleaseSourceClients> m_prober;
    TrackerSiteRows m_sites;
    QSet<QUuid> m_probing;
    QHash<QUuid, SourceProbe::Verdict> m_verdicts;
    QString m_rubrique;
    bool m_showAdvanced = false;
};
