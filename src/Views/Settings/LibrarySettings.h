#pragma once

#include "Persistence/AppSettings.h"
#include "Store/LibraryStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

/// The "Dossiers" page: the film and series folders with their titles, the scan switches, the last
/// scan and its warnings, the extensions the library reads, and emptying the library's index.
/// Every change goes through the settings or the store; the page keeps nothing of its own.
class LibrarySettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(bool hasMoviesFolder READ hasMoviesFolder NOTIFY changed FINAL)
    Q_PROPERTY(bool hasSeriesFolder READ hasSeriesFolder NOTIFY changed FINAL)
    Q_PROPERTY(QString moviesHelp READ moviesHelp NOTIFY changed FINAL)
    Q_PROPERTY(QString seriesHelp READ seriesHelp NOTIFY changed FINAL)
    /// A scan or a metadata refresh runs.
    Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)
    Q_PROPERTY(QString lastScanText READ lastScanText NOTIFY changed FINAL)
    Q_PROPERTY(QString warningsHeader READ warningsHeader NOTIFY changed FINAL)
    /// The first warnings of the last scan, at most `ShownWarnings`.
    Q_PROPERTY(QStringList shownWarnings READ shownWarnings NOTIFY changed FINAL)
    Q_PROPERTY(QString extensionsText READ extensionsText CONSTANT FINAL)

public:
    static constexpr qsizetype ShownWarnings = 8;

    explicit LibrarySettings(QObject* parent = nullptr);

    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);

    [[nodiscard]] bool hasMoviesFolder() const;
    [[nodiscard]] bool hasSeriesFolder() const;
    [[nodiscard]] QString moviesHelp() const;
    [[nodiscard]] QString seriesHelp() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString lastScanText() const;
    [[nodiscard]] QString warningsHeader() const;
    [[nodiscard]] QStringList shownWarnings() const;
    [[nodiscard]] QString extensionsText() const;

    // The page's texts.
    /// "Aucun dossier choisi", or the path, " · " and the number of titles ("1 titre", "2 titres").
    [[nodiscard]] static QString folderText(const std::optional<QString>& path, qsizetype titles);
    /// "Dernière analyse il y a 3 jours." or "Jamais analysé.".
    [[nodiscard]] static QString lastScanText(const std::optional<QDateTime>& date, const QDateTime& now);
    /// "12 avertissements lors de la dernière analyse".
    [[nodiscard]] static QString warningsHeader(qsizetype count);
    /// The extensions in code-point order, joined by " · ".
    [[nodiscard]] static QString extensionList(const QSet<QString>& extensions);

    Q_INVOKABLE void scan();
    /// Empties the library's index (after the page's confirmation).
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void sourcesChanged();
    void changed();

private:
    void follow();

    QPointer<AppSettings> m_settings;
    QPointer<LibraryStore> m_store;
};
