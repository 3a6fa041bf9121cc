#pragma once

#include "Models/LibraryItem.h"
#include "Services/Metadata/TMDBRecords.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("App/AppState.h")
Q_MOC_INCLUDE("Store/LibraryStore.h")

class AppState;
class LibraryStore;

/// The genre overview: one tile per TMDB genre of the store, films and series together, with its
/// colour and up to three posters of library titles of that genre. Asks the store for the genres
/// when it is shown without any; a tile's click selects the genre in the sidebar.
class GenreOverviewModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    Q_PROPERTY(QString summary READ summary NOTIFY countChanged FINAL)

public:
    static constexpr int MaxPosters = 3;

    enum Roles {
        GenreIDRole = Qt::UserRole + 1,
        NameRole,
        SymbolRole,
        TileColorRole,
        PostersRole, ///< up to three poster addresses
    };
    Q_ENUM(Roles)

    explicit GenreOverviewModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* state) { m_appState = state; }
    [[nodiscard]] int count() const { return int(m_genres.size()); }
    /// "19 genres du catalogue — de quoi trouver quoi regarder, que le titre soit chez vous ou non."
    [[nodiscard]] QString summary() const;

    /// The screen came into view: loads the genres when the store has none yet.
    Q_INVOKABLE void shown();
    /// Selects the genre of the row in the sidebar, which opens its catalogue.
    Q_INVOKABLE void select(int row);

    /// A hue from 0 to 1 that depends only on the characters of the name, not their order.
    [[nodiscard]] static double hue(const QString& name);
    [[nodiscard]] static QColor tileColor(const QString& name);
    /// The posters of the first library titles of the genre (exact name) that have one.
    [[nodiscard]] static QStringList posters(const QString& genre, const QList<LibraryItem>& items);

Q_SIGNALS:
    void sourcesChanged();
    void countChanged();

private:
    void reloadGenres();
    void refreshPosters();

    QPointer<LibraryStore> m_store;
    QPointer<AppState> m_appState;
    QList<TMDBGenre> m_genres;
};
