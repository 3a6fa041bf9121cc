#pragma once

#include "Persistence/AppSettings.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("App/AppState.h")

class AppState;

/// The row of controls above a library grid: the viewing state, genre, decade and order of the
/// navigation state, the reset button and the poster size of the settings. Each menu's entries
/// come as { text, checked } maps in the order shown; every choice is written straight back.
class FilterBarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    /// The genre names offered, in the host's order.
    Q_PROPERTY(QStringList availableGenres READ availableGenres WRITE setAvailableGenres NOTIFY changed FINAL)
    /// The decades offered (first years), in the host's order.
    Q_PROPERTY(QVariantList availableDecades READ availableDecades WRITE setAvailableDecades NOTIFY changed FINAL)

    Q_PROPERTY(QStringList watchedNames READ watchedNames CONSTANT FINAL)
    Q_PROPERTY(int watchedIndex READ watchedIndex WRITE setWatchedIndex NOTIFY changed FINAL)
    Q_PROPERTY(QString genreLabel READ genreLabel NOTIFY changed FINAL)
    Q_PROPERTY(bool genreActive READ genreActive NOTIFY changed FINAL)
    Q_PROPERTY(bool genreEnabled READ genreEnabled NOTIFY changed FINAL)
    /// The genre menu's entries after "Tous les genres".
    Q_PROPERTY(QVariantList genreItems READ genreItems NOTIFY changed FINAL)
    Q_PROPERTY(QString decadeLabel READ decadeLabel NOTIFY changed FINAL)
    Q_PROPERTY(bool decadeActive READ decadeActive NOTIFY changed FINAL)
    Q_PROPERTY(bool decadeEnabled READ decadeEnabled NOTIFY changed FINAL)
    /// The decade menu's entries after "Toutes les décennies".
    Q_PROPERTY(QVariantList decadeItems READ decadeItems NOTIFY changed FINAL)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList sortItems READ sortItems NOTIFY changed FINAL)
    Q_PROPERTY(bool hasActiveFilters READ hasActiveFilters NOTIFY changed FINAL)
    Q_PROPERTY(QStringList densitySymbols READ densitySymbols CONSTANT FINAL)
    Q_PROPERTY(int densityIndex READ densityIndex WRITE setDensityIndex NOTIFY changed FINAL)

public:
    explicit FilterBarModel(QObject* parent = nullptr);

    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* state);
    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    [[nodiscard]] const QStringList& availableGenres() const { return m_genres; }
    void setAvailableGenres(const QStringList& genres);
    [[nodiscard]] QVariantList availableDecades() const;
    void setAvailableDecades(const QVariantList& decades);

    [[nodiscard]] static QStringList watchedNames();
    [[nodiscard]] int watchedIndex() const;
    void setWatchedIndex(int index);
    [[nodiscard]] QString genreLabel() const;
    [[nodiscard]] bool genreActive() const;
    [[nodiscard]] bool genreEnabled() const { return !m_genres.isEmpty(); }
    [[nodiscard]] QVariantList genreItems() const;
    [[nodiscard]] QString decadeLabel() const;
    [[nodiscard]] bool decadeActive() const;
    [[nodiscard]] bool decadeEnabled() const { return !m_decades.isEmpty(); }
    [[nodiscard]] QVariantList decadeItems() const;
    [[nodiscard]] QString sortLabel() const;
    [[nodiscard]] QVariantList sortItems() const;
    [[nodiscard]] bool hasActiveFilters() const;
    [[nodiscard]] static QStringList densitySymbols();
    [[nodiscard]] int densityIndex() const;
    void setDensityIndex(int index);

    /// A genre of the list by its place; -1 for every genre.
    Q_INVOKABLE void chooseGenre(int index);
    /// A decade of the list by its place; -1 for every decade.
    Q_INVOKABLE void chooseDecade(int index);
    /// An order by its place in the sort menu; the settings' default order stays.
    Q_INVOKABLE void chooseSort(int index);
    Q_INVOKABLE void resetFilters();

Q_SIGNALS:
    void sourcesChanged();
    void changed();

private:
    void follow();

    QPointer<AppState> m_appState;
    QPointer<AppSettings> m_settings;
    QStringList m_genres;
    QList<int> m_decades;
};
