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
/// pushed on the path above it.
class DetailColumn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(bool showsSearch READ showsSearch NOTIFY showsSearchChanged FINAL)
    Q_PROPERTY(QUrl searchSource READ searchSource CONSTANT FINAL)
    Q_PROPERTY(QVariantMap searchArguments READ searchArguments CONSTANT FINAL)
    /// For each kept-alive section, in order: { section, source, arguments }.
    Q_PROPERTY(QVariantList keptAliveScreens READ keptAliveScreens CONSTANT FINAL)
    /// The kept-alive sections whose screen is made: those shown since the sections came back.
    Q_PROPERTY(QList<int> madeSections READ madeSections NOTIFY madeSectionsChanged FINAL)
    /// The selected kept-alive section; -1 when the selection is another one.
    Q_PROPERTY(int currentSection READ currentSection NOTIFY selectionScreenChanged FINAL)
    /// The screen of a selection that is not kept alive; empty while a kept-alive one shows.
    Q_PROPERTY(QUrl screenSource READ screenSource NOTIFY selectionScreenChanged FINAL)
    Q_PROPERTY(QVariantMap screenArguments READ screenArguments NOTIFY selectionScreenChanged FINAL)
    Q_PROPERTY(QString screenIdentity READ screenIdentity NOTIFY selectionScreenChanged FINAL)
    Q_PROPERTY(RouteStack* routes READ routes CONSTANT FINAL)

public:
    explicit DetailColumn(QObject* parent = nullptr);

    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* appState);
    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);

    [[nodiscard]] bool showsSearch() const { return m_showsSearch; }
    [[nodiscard]] static QUrl searchSource() { return DetailScreens::drawn(DetailScreens::searchResults()).source; }
    [[nodiscard]] static QVariantMap searchArguments()
    {
        return DetailScreens::drawn(DetailScreens::searchResults()).arguments;
    }
    [[nodiscard]] static QVariantList keptAliveScreens();
    [[nodiscard]] QList<int> madeSections() const { return m_madeSections; }
    [[nodiscard]] int currentSection() const { return m_currentSection; }
    [[nodiscard]] QUrl screenSource() const { return DetailScreens::drawn(m_screen).source; }
    [[nodiscard]] QVariantMap screenArguments() const { return DetailScreens::drawn(m_screen).arguments; }
    [[nodiscard]] QString screenIdentity() const { return m_screen.identity; }
    [[nodiscard]] RouteStack* routes() const { return m_routes; }

Q_SIGNALS:
    void sourcesChanged();
    void showsSearchChanged();
    void selectionScreenChanged();
    void madeSectionsChanged();

private:
    void followSources();
    void followSelection();
    void followSearch();
    void followPath();
    void followLibrary();

    QPointer<AppState> m_appState;
    QPointer<LibraryStore> m_store;
    RouteStack* m_routes;
    bool m_showsSearch = false;
    int m_currentSection = 0;
    QList<int> m_madeSections;
    DetailScreen m_screen;
};
