#pragma once

#include "Persistence/AppSettings.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The download pages' state and actions: which sections a page shows, the destination rows, the
/// public index switches and the French tracker sites, edited by id so that a row keeps editing its
/// own site when others come and go. Every lasting change goes through the settings.
class DownloadSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    /// "destination", "sources", "moteur" or "simultane"; empty shows every section.
    Q_PROPERTY(QString rubrique READ rubrique WRITE setRubrique NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(bool showAdvanced READ showAdvanced WRITE setShowAdvanced NOTIFY sectionsChanged FINAL)
    /// Section headers in page order; the advanced-options switch is the empty text.
    Q_PROPERTY(QStringList sections READ sections NOTIFY sectionsChanged FINAL)
    Q_PROPERTY(QString moviesFolder READ moviesFolder NOTIFY foldersChanged FINAL)
    Q_PROPERTY(QString seriesFolder READ seriesFolder NOTIFY foldersChanged FINAL)
    Q_PROPERTY(bool torrentsCsvEnabled READ torrentsCsvEnabled WRITE setTorrentsCsvEnabled NOTIFY indexesChanged FINAL)
    Q_PROPERTY(bool nyaaEnabled READ nyaaEnabled WRITE setNyaaEnabled NOTIFY indexesChanged FINAL)
    /// One map per French tracker site, in list order: "id", "name", "baseURL", "isEnabled".
    Q_PROPERTY(QVariantList sites READ sites NOTIFY sitesChanged FINAL)

public:
    static inline const QString Unconfigured = QStringLiteral("Dossier non configuré");

    explicit DownloadSettings(QObject* parent = nullptr);

    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    [[nodiscard]] QString rubrique() const { return m_rubrique; }
    void setRubrique(const QString& rubrique);
    [[nodiscard]] bool showAdvanced() const { return m_showAdvanced; }
    void setShowAdvanced(bool show);

    /// The headers a page shows, in order, for a rubrique (empty: every one).
    [[nodiscard]] static QStringList sectionsFor(const QString& rubrique, bool showAdvanced);
    [[nodiscard]] QStringList sections() const { return sectionsFor(m_rubrique, m_showAdvanced); }

    [[nodiscard]] QString moviesFolder() const;
    [[nodiscard]] QString seriesFolder() const;

    [[nodiscard]] bool torrentsCsvEnabled() const;
    void setTorrentsCsvEnabled(bool enabled);
    [[nodiscard]] bool nyaaEnabled() const;
    void setNyaaEnabled(bool enabled);

    [[nodiscard]] QVariantList sites() const;
    /// Writes one field of the site with this id; a site no longer listed is left alone.
    Q_INVOKABLE void setSiteEnabled(const QUuid& id, bool enabled);
    Q_INVOKABLE void setSiteName(const QUuid& id, const QString& name);
    Q_INVOKABLE void setSiteAddress(const QUuid& id, const QString& address);
    /// "Ajouter un site": an enabled site without name or address, last.
    Q_INVOKABLE void addSite();
    /// "Sites connus": each known site whose exact name is missing, appended under an id no listed
    /// site holds.
    Q_INVOKABLE void addKnownSites();
    Q_INVOKABLE void removeSite(const QUuid& id);

Q_SIGNALS:
    void sourcesChanged();
    void sectionsChanged();
    void foldersChanged();
    void indexesChanged();
    void sitesChanged();

private:
    template <typename Edit> void editSite(const QUuid& id, Edit edit);

    QPointer<AppSettings> m_settings;
    QString m_rubrique;
    bool m_showAdvanced = false;
};
