#pragma once

#include "App/RowListModel.h"
#include "App/SidebarSection.h"
#include "Models/MediaCollection.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

class AppSettings;
class AppState;
class DownloadEngine;
class LibraryStore;
class SocialService;

/// One entry of the sidebar as it is drawn.
struct SidebarEntry
{
    Q_GADGET

public:
    enum class Kind { section, heading, categories, collection, newCollection };
    Q_ENUM(Kind)

    Kind kind = Kind::section;
    QString title;
    QString symbol;
    qsizetype badge = 0;
    bool selected = false;
    bool dimmed = false;
    QString key; ///< the section's raw value or the collection's id
    QString dropKey; ///< "favorites" or the collection's id where titles can be dropped

    bool operator==(const SidebarEntry&) const = default;
};

/// The sidebar's entries, top to bottom: the main sections, the heading "Ma médiathèque" with the
/// library's own sections, the genre catalogue entry once genres are known, the heading
/// "Collections" with the user's collections and the entry that creates one. Each entry knows its
/// count and whether it is the current selection. Also the footer's texts, and what the sidebar
/// does: select, create, rename and delete collections, take dropped titles.
class SidebarModel : public RowListModel<SidebarEntry>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(AppState* appState READ appState WRITE setAppState NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(DownloadEngine* downloads READ downloads WRITE setDownloads NOTIFY sourcesChanged FINAL)
    /// The own profile, whose handle names the profile entry.
    Q_PROPERTY(SocialService* social READ social WRITE setSocial NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(QString profileTitle READ profileTitle NOTIFY footerChanged FINAL)
    /// "Jamais analysé", or "Analysé " and how long ago; while the library's first load runs, that it loads.
    Q_PROPERTY(QString scanStatus READ scanStatus NOTIFY footerChanged FINAL)
    /// The status line's tooltip: the film folder, then the series folder.
    Q_PROPERTY(QString folderSummary READ folderSummary NOTIFY footerChanged FINAL)
    Q_PROPERTY(QString betaLabel READ betaLabel CONSTANT FINAL)
    /// The longest name a collection takes (the account keeps no longer one).
    Q_PROPERTY(int nameLength READ nameLength CONSTANT FINAL)

public:
    using EntryKind = SidebarEntry::Kind;
    using Entry = SidebarEntry;

    enum Role {
        KindRole = Qt::UserRole + 1, ///< the kind's raw value: "section", "heading"…
        TitleRole,
        SymbolRole,
        BadgeRole,
        SelectedRole,
        DimmedRole,
        KeyRole,
        DropKeyRole,
    };

    /// How often the status line's "Analysé il y a…" is worded again.
    static constexpr std::chrono::seconds StatusRefresh { 30 };
    /// The drop key of the favourites entry.
    static inline const QString FavoritesDropKey = QStringLiteral("favorites");

    explicit SidebarModel(QObject* parent = nullptr);

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] AppState* appState() const { return m_appState; }
    void setAppState(AppState* appState);
    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    [[nodiscard]] DownloadEngine* downloads() const { return m_downloads; }
    [[nodiscard]] SocialService* social() const;
    void setSocial(SocialService* social);
    void setDownloads(DownloadEngine* downloads);

    [[nodiscard]] QString profileTitle() const;
    [[nodiscard]] QString scanStatus() const;
    [[nodiscard]] QString folderSummary() const;
    [[nodiscard]] static QString betaLabel();
    [[nodiscard]] static int nameLength();

    /// Selects what the entry at `row` stands for; headings and "Nouvelle collection" do nothing.
    Q_INVOKABLE void activate(int row);
    /// Creates a collection named `name` without its surrounding white space and selects it; a name
    /// of white space only creates nothing (false).
    Q_INVOKABLE bool createCollection(const QString& name);
    /// Renames to `name` as typed, unless it is only spaces and tabs.
    Q_INVOKABLE void renameCollection(const QString& collectionID, const QString& name);
    /// At once, without confirmation.
    Q_INVOKABLE void deleteCollection(const QString& collectionID);
    /// Titles dropped on the favourites entry or on a collection.
    Q_INVOKABLE void dropTitles(const QString& dropKey, const QStringList& mediaIDs);
    /// Asks the store for TMDB's genres once; the "Catégories" entry shows when they arrive.
    Q_INVOKABLE void loadGenres();
    Q_INVOKABLE void showProfile();

Q_SIGNALS:
    void sourcesChanged();
    void footerChanged();

private:
    /// Holds `source` in `field`, connected by `connectTo`, and refreshes.
    template <typename T, typename Follow> void follow(QPointer<T>& field, T* source, Follow connectTo);
    void refresh();
    [[nodiscard]] QList<Entry> build() const;
    [[nodiscard]] Entry sectionEntry(SidebarSection section) const;
    [[nodiscard]] qsizetype badgeCount(SidebarSection section) const;
    [[nodiscard]] QList<Entry> collectionEntries() const;
    [[nodiscard]] std::optional<MediaCollection> collection(const QString& collectionID) const;

    QPointer<LibraryStore> m_store;
    QPointer<AppState> m_appState;
    QPointer<AppSettings> m_settings;
    QPointer<DownloadEngine> m_downloads;
    QPointer<SocialService> m_social;
};
