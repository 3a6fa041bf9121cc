#pragma once

#include "App/AppState.h"
#include "Persistence/AppSettings.h"
#include "Store/LibraryStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class Clock;

/// What the view models of the library's section screens share: the services they read (the
/// store, the navigation state, the settings), the poster width, and one recomputation whenever a
/// list they may show changes. They keep nothing of their own beyond what they show. Made by QML,
/// they compute once their inputs are all set, not once per input.
class LibrarySectionModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY servicesChanged FINAL)
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY servicesChanged FINAL)
    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY servicesChanged FINAL)
    Q_PROPERTY(qreal tileWidth READ tileWidth NOTIFY tileWidthChanged FINAL)
    /// The library's first load runs: the screen shows that it loads, neither its lists nor its empty state.
    Q_PROPERTY(bool isLoadingLibrary READ isLoadingLibrary NOTIFY loadingLibraryChanged FINAL)

public:
    explicit LibrarySectionModel(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* state);
    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    /// Where "now" comes from for relative dates and age groups; the system clock by default.
    void setClock(Clock& clock);

    /// The poster width of the density setting, widened in TV mode for the screens that ask it.
    [[nodiscard]] qreal tileWidth() const;
    [[nodiscard]] bool isLoadingLibrary() const { return m_store && !m_store->hasLoaded(); }

    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    void servicesChanged();
    void tileWidthChanged();
    void loadingLibraryChanged();
    /// Everything the screen derives was recomputed.
    void changed();

protected:
    /// Recomputes what the screen shows from the services as they stand; then `changed` is sent.
    virtual void recompute() = 0;
    /// One title changed in place; by default everything is recomputed. Screens whose lists are
    /// long update that title's rows instead.
    virtual void followItem(const LibraryItem& before, const LibraryItem& after);
    using StoreSignal = void (LibraryStore::*)();
    /// The store's lists besides its titles that the screen shows, each calling `followList` on change.
    [[nodiscard]] virtual QList<StoreSignal> followedLists() const { return {}; }
    /// One of `followedLists` changed; by default everything is recomputed.
    virtual void followList();
    /// Whether the posters grow in TV mode.
    [[nodiscard]] virtual bool widensInTVMode() const { return true; }
    /// Whether the screen follows the library grid's search, filters and order.
    [[nodiscard]] virtual bool followsLibraryQuery() const { return false; }
    [[nodiscard]] QDateTime now() const;
    /// Recomputes at once; for the setters of a screen's own inputs.
    void refresh();

private:
    void follow();

    QPointer<LibraryStore> m_store;
    QPointer<AppState> m_appState;
    QPointer<AppSettings> m_settings;
    Clock* m_clock;
    bool m_completing = false;
};
