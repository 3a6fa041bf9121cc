#pragma once

#include "DetailScreens.h"
#include "RouteStack.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppState;
class LibraryStore;

/// The main window's detail column as the navigation state makes it: the search results while a
/// search is typed, otherwise the selected section's screen (each of the eight kept-alive ones is
/// made when first shown and then only hidden, until a search replaces them all), with the pages
/// pushed on the path above it. A search typed over pages hides them too, until it is cleared;
/// pages opened from its results show over it.
class DetailColumn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(bool showsSearch READ showsSearch NOTIFY showsSearchChanged FINAL)
    Q_PROPERTY(QVariantMap searchScreen READ searchScreen CONSTANT FINAL)
    /// For each kept-alive section, in order: { section, source, arguments, identity }.
    Q_PROPERTY(QVariantList keptAliveScreens READ keptAliveScreens CONSTANT FINAL)
    /// The kept-alive sections whose screen is made: those shown since the sections came back.
    Q_PROPERTY(QList<int> madeSections READ madeSections NOTIFY madeSectionsChanged FINAL)
    /// The selected kept-alive section; -1 when the selection is another one.
    Q_PROPERTY(int currentSection READ currentSection NOTIFY selectionScreenChanged FINAL)
    /// The screen of a selection that is not kept alive ({ source, arguments, identity }); without
    /// a source while a kept-alive one shows.
    Q_PROPERTY(QVariantMap screen READ screen NOTIFY selectionScreenChanged FINAL)
    Q_PROPERTY(RouteStack* routes READ routes CONSTANT FINAL)
    /// The pages under the search: those pushed before its text last changed.
    Q_PROPERTY(int pagesUnderSearch READ pagesUnderSearch NOTIFY pagesUnderSearchChanged FINAL)

public:
    explicit DetailColumn(QObject* parent = nullptr);

    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* appState);
    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);

    [[nodiscard]] bool showsSearch() const { return m_showsSearch; }
    [[nodiscard]] static QVariantMap searchScreen()
    {
        return DetailScreens::toVariant(DetailScreens::drawn(DetailScreens::searchResults()));
    }
    [[nodiscard]] static QVariantList keptAliveScreens();
    [[nodiscard]] QList<int> madeSections() const { return m_madeSections; }
    [[nodiscard]] int currentSection() const { return m_currentSection; }
    [[nodiscard]] QVariantMap screen() const { return DetailScreens::toVariant(DetailScreens::drawn(m_screen)); }
    [[nodiscard]] RouteStack* routes() const { return m_routes; }
    [[nodiscard]] int pagesUnderSearch() const { return m_pagesUnderSearch; }

Q_SIGNALS:
    void sourcesChanged();
    void showsSearchChanged();
    void selectionScreenChanged();
    void madeSectionsChanged();
    void pagesUnderSearchChanged();

private:
    void followSources();
    void followSelection();
    void followSearch();
    void followPath();
    void followLibrary();
    void setPagesUnderSearch(int pages);

    QPointer<AppState> m_appState;
    QPointer<LibraryStore> m_store;
    RouteStack* m_routes;
    bool m_showsSearch = false;
    int m_pagesUnderSearch = 0;
    int m_currentSection = 0;
    QList<int> m_madeSections;
    DetailScreen m_screen;
};
