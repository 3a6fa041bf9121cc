#pragma once

#include "Models/HeldFiles.h"
#include "Models/HistoryEntry.h"
#include "Models/LibraryItem.h"
#include "Models/MediaCollection.h"
#include "Models/MetadataCandidate.h"
#include "Models/MetadataConfiguration.h"
#include "Models/ProgressReset.h"
#include "Models/Result.h"
#include "Models/StopSwitch.h"
#include "Models/TasteProfile.h"
#include "Models/TasteTally.h"
#include "Models/TrashOutcome.h"
#include "Models/WishlistEntry.h"
#include "Persistence/BannerMessage.h"
#include "Persistence/LibraryPhase.h"
#include "Persistence/MetadataScope.h"
#include "Persistence/SQLiteError.h"
#include "Platform/Background.h"
#include "Services/Library/JournalRenommage.h"
#include "Services/Metadata/MetadataEndpoints.h"
#include "Services/Metadata/TMDBClient.h"
#include "Services/Metadata/TMDBRecords.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class Clock;
class FolderWatcher;
class HTTPClient;
class LibraryItemModel;
class MetadataService;
class OneShot;
class RenameReport;
class DeferredRenames;
class VimboDatabase;
struct EnrichmentResult;
struct LibrarySnapshot;
class RelaySwitch;

/// The library as every screen sees it: titles with their files, progress and the account's marks,
/// the account's collections, the latest history, the wish list, what the library is doing and the
/// message shown to the user. Screens and services change the library only through it; it writes
/// the database at once and republishes. Lives on the GUI thread; loading and scanning run on the
/// thread pool and come back to it.
class LibraryStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(LibraryItemModel* itemModel READ itemModel CONSTANT FINAL)
    /// Changes of a single title are told by `itemChanged` only.
    Q_PROPERTY(QList<LibraryItem> items READ items NOTIFY itemsChanged FINAL)
    Q_PROPERTY(QList<MediaCollection> collections READ collections NOTIFY collectionsChanged FINAL)
    Q_PROPERTY(QList<HistoryEntry> history READ history NOTIFY historyChanged FINAL)
    Q_PROPERTY(QList<WishlistEntry> wishlist READ wishlist NOTIFY wishlistChanged FINAL)
    Q_PROPERTY(LibraryPhase phase READ phase NOTIFY phaseChanged FINAL)
    Q_PROPERTY(QDateTime lastScanDate READ lastScanDateValue NOTIFY lastScanDateChanged FINAL)
    Q_PROPERTY(QStringList scanWarnings READ scanWarnings NOTIFY scanWarningsChanged FINAL)
    Q_PROPERTY(BannerMessage banner READ bannerValue NOTIFY bannerChanged FINAL)
    Q_PROPERTY(bool hasBanner READ hasBanner NOTIFY bannerChanged FINAL)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged FINAL)
    /// The first load is published, and stays so through later loads: until then an empty `items`
    /// says nothing of the library, so screens show that it loads rather than their empty states.
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged FINAL)

public:
    /// Why a scan runs; only a manual scan reports what it changed.
    enum class ScanReason { manual, launch, automatic };
    Q_ENUM(ScanReason)

    /// The history screen shows this many of the newest events.
    static constexpr qint64 HistoryLimit = 400;
    /// Quiet progress reports reach `items` at most this often (the database gets every one).
    static constexpr std::chrono::milliseconds ProgressPublishInterval { 5000 };
    /// Metadata settings settle this long before the metadata service is reconfigured.
    static constexpr std::chrono::milliseconds MetadataSettingsDebounce { 1000 };

    /// When the first load starts: at once, or at the first `reloadFromDatabase()` (the composition
    /// root's other services read the database as they are made, which a running load would hold).
    enum class FirstLoad { atOnce, whenAsked };

    /// Starts loading the library at once unless told to wait (see `waitForLoad()`) and follows the
    /// settings. The metadata service it owns sends its requests to `metadataEndpoints`.
    LibraryStore(VimboDatabase& database, AppSettings& settings, Clock& clock, MetadataEndpoints metadataEndpoints = {},
        FirstLoad firstLoad = FirstLoad::atOnce, QObject* parent = nullptr);
    ~LibraryStore() override;

    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;

    // Published state.
    [[nodiscard]] const QList<LibraryItem>& items() const { return m_items; }
    [[nodiscard]] LibraryItemModel* itemModel() const { return m_itemModel.get(); }
    [[nodiscard]] const QList<MediaCollection>& collections() const { return m_collections; }
    [[nodiscard]] const QList<HistoryEntry>& history() const { return m_history; }
    [[nodiscard]] const QList<WishlistEntry>& wishlist() const { return m_wishlist; }
    [[nodiscard]] const LibraryPhase& phase() const { return m_phase; }
    /// The settings and first-run screens set it when the user picks folders.
    void setPhase(const LibraryPhase& phase);
    [[nodiscard]] std::optional<QDateTime> lastScanDate() const { return m_lastScanDate; }
    [[nodiscard]] const QStringList& scanWarnings() const { return m_scanWarnings; }
    [[nodiscard]] const std::optional<BannerMessage>& banner() const { return m_banner; }
    [[nodiscard]] bool isLoading() const { return m_loadSession != nullptr; }
    [[nodiscard]] bool hasLoaded() const { return m_hasLoaded; }

    /// The banner said when identification fails for want of a valid key or a server, and its button.
    [[nodiscard]] static QString missingKeyText(bool hasOwnKey, bool hasRelay);
    /// The banner said when the backend's relay refuses identifications or fails; the same button.
    static inline const QString RelayUnavailableText
        = QStringLiteral("Vos titres ne peuvent pas être identifiés : le relais TMDB de votre serveur ne répond pas "
                         "ou refuse les demandes. Saisissez votre propre clé TMDB dans les Réglages, section « Vos "
                         "propres clés ».");
    static inline const QString MissingKeyAction = QStringLiteral("Ouvrir les Réglages");
    static inline const QString MissingKeyPage = QStringLiteral("metadonnees");
    /// Whether the backend relays TMDB and OMDb; without it, identification needs the user's own
    /// TMDB key.
    [[nodiscard]] bool hasMetadataRelay() const;

    /// Replaces the banner shown; other services report to the user through this. A banner that
    /// waits for the user, covered by one that does not, stands beneath it until the user deals
    /// with it: a scan's summary never hides what needs mending.
    void postBanner(BannerMessage::Kind kind, const QString& text);
    void postBanner(BannerMessage message);
    /// The view that showed the banner dismisses it.
    Q_INVOKABLE void clearBanner();
    /// The banner waiting for the user beneath the one shown; none most of the time.
    [[nodiscard]] const std::optional<BannerMessage>& standingBanner() const { return m_standingBanner; }
    /// The view that showed the standing banner dismisses it, or its button was used.
    Q_INVOKABLE void clearStandingBanner();
    /// Takes back the banner with this id, shown or standing, once what it told is over; another
    /// banner posted since stays.
    void withdrawBanner(const QUuid& id);
    /// A view has shown the banner with this id on screen. Until a scan's summary is seen, the
    /// summary of a scan after a change of folders counts its changes too: the two folders the first
    /// run scans one after the other are told as one. A rescan of the same folders tells its own.
    void bannerSeen(const QUuid& id);

    [[nodiscard]] VimboDatabase& database() const { return m_database; }

    // Compaction.
    /// Rewrites the database file without its free pages, on the thread pool and a connection of
    /// its own. Until it ends the store's writes are held (see `whenWritable`), so the interface
    /// never waits for the file.
    [[nodiscard]] QCoro::Task<Result<Done, SQLiteError>> compactDatabase();
    /// Runs a change of the database now or, during a compaction, once it has ended, in the order
    /// asked. Reads that must see earlier changes go through it too.
    void whenWritable(std::function<void()> change);
    /// The same for a change of the signed-in account's own rows (marks, collections): it is given
    /// the account it was asked under, and one still held once another account has signed in is
    /// dropped, never made under that one.
    void whenWritableForAccount(std::function<void(const QString& account)> change);
    /// Returns once no compaction runs: for work that writes from the thread pool.
    [[nodiscard]] QCoro::Task<> untilWritable();
    /// The store's own metadata service, on its own HTTP client.
    [[nodiscard]] MetadataService& metadata() const { return *m_metadata; }
    /// The watcher of the library folders; the store starts and stops it.
    [[nodiscard]] FolderWatcher& watcher() const { return *m_watcher; }
    [[nodiscard]] AppSettings& settings() const { return m_settings; }

    /// What changed the user's data: a quiet progress report of the player (one a second while a
    /// film plays), or anything else (marks, collections, a file marked seen, the wish list, the
    /// position where the player paused, stopped or closed).
    enum class UserDataChange { mark, playback };

    // Callbacks set once by the composition root.
    void setOnUserDataChanged(std::function<void(UserDataChange)> callback)
    {
        m_onUserDataChanged = std::move(callback);
    }
    /// Told of each reset of a title's progress here, once stored.
    void setOnProgressReset(std::function<void(const LibraryItem&, const ProgressReset&)> callback)
    {
        m_onProgressReset = std::move(callback);
    }
    void setOnScanFinished(std::function<void()> callback) { m_onScanFinished = std::move(callback); }
    /// Told of each collection the user deletes, before it goes.
    void setOnCollectionDeleted(std::function<void(const MediaCollection&)> callback)
    {
        m_onCollectionDeleted = std::move(callback);
    }
    /// What the download engine still uses: never renamed nor sent to the Trash.
    void setHeldFilesProvider(std::function<HeldFiles()> provider) { m_heldFilesProvider = std::move(provider); }
    /// Where renames are recorded; without it nothing is renamed. Renames a crash left half-done
    /// are concluded at once (finished or rolled back) and the library reloaded if rows moved.
    void setJournalRenommage(JournalRenommage* journal);

    // Loading.
    /// Reads the whole library on the thread pool and publishes it. Requests made while a load runs
    /// join it and are served by one more read when the database may have changed since it began.
    [[nodiscard]] QCoro::Task<> reloadFromDatabase();
    /// Returns once no load is running.
    [[nodiscard]] QCoro::Task<> waitForLoad();
    /// Whose marks and collections are shown; none and "" both mean signed out.
    [[nodiscard]] QCoro::Task<> useAccount(std::optional<QString> account);

    // Scans.
    /// One scan of the library folders and its follow-up. Scans never overlap: while one runs, at
    /// most one waits, and later requests join the waiting one (a manual request makes it manual).
    [[nodiscard]] QCoro::Task<> scan(ScanReason reason);
    /// A manual scan started from a screen or menu.
    Q_INVOKABLE void startManualScan();
    /// For the quit: the scan under way stops at the next folder, name or title it reads or writes,
    /// and stores nothing of what it found; every later scan stops likewise before it begins.
    void stopScanning() { m_scanStop.stop(); }
    /// Starts the folder watcher on the library folders that exist, when watching is on.
    void startWatching();
    /// Drops the wished titles that are now in the library.
    void pruneWishlist();
    Q_INVOKABLE void cancelBackgroundWork();

    // Derived lists, computed on first use after each change of `items` (a change of one title
    // that leaves a list's membership and order alone patches it in place).
    [[nodiscard]] const QList<LibraryItem>& movies() const;
    [[nodiscard]] const QList<LibraryItem>& series() const;
    [[nodiscard]] const QList<LibraryItem>& favorites() const;
    [[nodiscard]] const QList<LibraryItem>& continueWatching() const;
    [[nodiscard]] const QList<LibraryItem>& recentlyAdded() const;
    [[nodiscard]] std::optional<LibraryItem> item(const QString& mediaID) const;
    [[nodiscard]] std::optional<LibraryItem> itemForFileID(const QString& fileID) const;
    /// The title's row in `items`, or -1; the films, series and favourites keep this order.
    [[nodiscard]] qsizetype indexOfMedia(const QString& mediaID) const;
    /// The first title, in `items` order, with this TMDB id and kind; a hash look-up, so that a grid
    /// of catalogue titles can ask for each tile.
    [[nodiscard]] std::optional<LibraryItem> localItem(qint64 tmdbID, MediaKind kind) const;

    // Progress, watched marks and history.
    /// One report of the player or the phone. Positions and durations that are not finite are
    /// refused; a negative position counts as 0 and one past a known duration as the duration.
    /// The player's reports while a film plays are quiet; a `settled` one (paused, stopped,
    /// closed) is shown at once and reaches the sync as a change of the user's like any other.
    Q_INVOKABLE void recordProgress(
        const QString& fileID, double position, double duration, bool finished, bool settled = false);
    void markPlaybackStart(const LibraryItem& item, const VideoFile& file);
    void setWatched(bool watched, const LibraryItem& item, const VideoFile& file);
    void setWatchedAll(bool watched, const LibraryItem& item);
    /// Marks every episode up to and including `file`, in the title's file order.
    void markWatchedUpTo(const VideoFile& file, const LibraryItem& item);
    void resetProgress(const LibraryItem& item);
    /// Brings `items` up to the quiet reports held back since the last publication (a player that
    /// closes has said its last word: the next start reads it there).
    void publishHeldProgress();
    Q_INVOKABLE void clearHistory();

    // The account's marks.
    void toggleFavorite(const LibraryItem& item);
    void toggleDisliked(const LibraryItem& item);
    Q_INVOKABLE void addToFavorites(const QStringList& mediaIDs);
    /// Saves the marks for the current account and republishes them; false when the save failed.
    bool persist(const UserData& userData);

    // Collections and wish list.
    MediaCollection createCollection(const QString& name, const std::optional<QString>& note);
    void renameCollection(const MediaCollection& collection, const QString& name);
    void deleteCollection(const MediaCollection& collection);
    void add(const LibraryItem& item, const MediaCollection& collection);
    void addToCollection(const QStringList& mediaIDs, const MediaCollection& collection);
    /// The collection's titles that the library holds, in the collection's order.
    [[nodiscard]] QList<LibraryItem> itemsIn(const MediaCollection& collection) const;
    /// Merges a collection received from another computer; local titles the remote lacks stay.
    void applyRemoteCollection(const MediaCollection& remote);
    /// A collection deleted on another computer goes here too.
    void removeRemoteCollection(const QString& collectionID);

    // Records received from the account's other computers, merged by the caller into the records
    // as they stand now: the list published once at once (`withRecords`, when the caller made it
    // from the list as it stands), then saved on the thread pool, where a record never replaces one
    // that changed here later (returns once saved). The marks are saved for the account signed in
    // when they are applied.
    [[nodiscard]] QCoro::Task<> applyRemoteProgress(
        QList<PlaybackProgress> records, std::optional<QList<LibraryItem>> withRecords = std::nullopt);
    [[nodiscard]] QCoro::Task<> applyRemoteUserData(
        QList<UserData> records, std::optional<QList<LibraryItem>> withRecords = std::nullopt);
    /// Resets made on other computers, each later than the title's last here: what they cover
    /// goes, from `items` at once, then from the database (returns once written).
    [[nodiscard]] QCoro::Task<> applyRemoteResets(QList<ProgressReset> resets);
    /// Each title's latest progress reset, here or on another computer, by media id.
    [[nodiscard]] const QHash<QString, QDateTime>& progressResets() const { return m_progressResets; }
    /// `items` with the records put in their titles (the first title of an id); any thread.
    [[nodiscard]] static QList<LibraryItem> withProgress(
        QList<LibraryItem> items, const QList<PlaybackProgress>& records);
    [[nodiscard]] static QList<LibraryItem> withUserData(QList<LibraryItem> items, const QList<UserData>& records);
    /// The file's progress as it stands now, a quiet report not yet in `items` included; a fresh
    /// record (nothing played) when there is none, nothing when the library has no such title.
    [[nodiscard]] std::optional<PlaybackProgress> currentProgress(const QString& mediaID, const QString& fileID) const;
    /// What a merge of remote records on another thread starts from: the list and the quiet
    /// reports held back from it, shared, not copied.
    struct RemoteBasis
    {
        QList<LibraryItem> items;
        QHash<QString, PlaybackProgress> heldProgress;
        QHash<QString, QDateTime> progressResets;
    };
    [[nodiscard]] RemoteBasis remoteBasis() const { return { m_items, m_heldProgress, m_progressResets }; }
    /// Nothing changed since `basis` was taken: what was merged into it is merged into the records
    /// as they stand.
    [[nodiscard]] bool unchangedSince(const RemoteBasis& basis) const
    {
        return m_items.isSharedWith(basis.items) && m_heldProgress.isSharedWith(basis.heldProgress)
            && m_progressResets.isSharedWith(basis.progressResets);
    }
    [[nodiscard]] bool isWished(qint64 tmdbID, MediaKind kind) const;
    void toggleWishlist(const MetadataCandidate& candidate, MediaKind kind);
    /// The stored wish list; an unreadable value gives an empty list, an unreadable entry is skipped.
    [[nodiscard]] static QList<WishlistEntry> decodeWishlist(const std::optional<QString>& text);

    // Metadata refresh.
    /// Titles in the metadata service's hands at once during a refresh.
    static constexpr int MaxConcurrentEnrichments = 4;
    /// Identifies and fills the titles of the scope in the background; a refresh under way is
    /// cancelled first. Returns when the refresh has ended and its writes are done.
    [[nodiscard]] QCoro::Task<> refreshMetadata(MetadataScope scope);
    /// Identifies the title as the chosen TMDB title (only its id counts), as the user's own choice.
    [[nodiscard]] QCoro::Task<> rematch(LibraryItem item, MetadataCandidate candidate);

    // Renaming.
    /// Who asks for a renaming: the one after a scan leaves alone the names the user gave back.
    enum class RenameReason { manual, automatic };
    /// Gives clean names to the files of `only`, or of every identified title; the number renamed.
    /// Each move is journaled before it happens (see `DurableRename`); with no journal set, nothing
    /// is renamed. A renaming the user asks for tells what it did and what it left and why; one
    /// after a scan tells what it renamed and what failed. Files left for having been written to
    /// lately are renamed by a pass of their own once they have been left alone long enough.
    [[nodiscard]] QCoro::Task<int> renameMatchedFiles(std::optional<LibraryItem> only, RenameReason reason);
    /// Gives the file of a journaled rename its former name back, its record following it (see
    /// `DurableRename::undo`), republishes the library and says so; why not, in French, when the
    /// file stays as it is.
    [[nodiscard]] QCoro::Task<Result<Done, QString>> giveNameBack(JournalRenommage::Entree entree);

    // Catalogue lookups: failures give empty answers, never errors.
    [[nodiscard]] QCoro::Task<QList<TMDBReview>> reviews(MediaKind kind, qint64 tmdbID);
    /// TMDB's recommendations, completed with similar titles when there are few.
    [[nodiscard]] QCoro::Task<QList<MetadataCandidate>> recommendations(MediaKind kind, qint64 tmdbID);
    [[nodiscard]] QCoro::Task<std::optional<TMDBClient::Filmography>> filmography(qint64 personID);
    [[nodiscard]] QCoro::Task<QList<PersonHit>> searchPeople(QString query);
    /// One page of titles in the user's favourite genres that the library does not hold.
    [[nodiscard]] QCoro::Task<QList<MetadataCandidate>> forYou(MediaKind kind, qint64 page);
    /// Fills `tmdbGenres` once (again only while it is empty).
    [[nodiscard]] QCoro::Task<> loadGenres();
    /// TMDB's film and series genres, each id once, in French, by name.
    [[nodiscard]] const QList<TMDBGenre>& tmdbGenres() const { return m_tmdbGenres; }
    /// The full record of a title outside the library; a refused key switches TMDB to the relay.
    [[nodiscard]] QCoro::Task<std::optional<Media>> remoteDetail(MediaKind kind, qint64 tmdbID);
    /// The user's preferred genres, from the library's marks; cached until `items` changes.
    [[nodiscard]] const TasteProfile& taste() const;

    // Deletion, relocation and reset.
    /// Sends the title's files (and its folder once empty) to the Trash, off the interface thread
    /// (`VideoTrash::inTurn`). The title leaves the library with them; while a file stays on disk (a
    /// download's, a refused move) the title stays with it, and the banner names what stayed and
    /// why. True when nothing stayed.
    [[nodiscard]] QCoro::Task<bool> deleteFromDisk(LibraryItem item);
    /// Sends each file to the Trash, one after another off the interface thread, except those the
    /// download engine still uses; which went and which stayed, and why. The library itself is not
    /// touched: a scan drops the files.
    [[nodiscard]] QCoro::Task<TrashOutcome> trashFiles(QStringList paths);
    /// Records that one of the item's files now lies at `newPath`.
    [[nodiscard]] QCoro::Task<> relocate(QString fileID, LibraryItem item, QString newPath);
    /// Empties the catalogue; files, collections and the wish list stay.
    [[nodiscard]] QCoro::Task<> resetLibrary();

Q_SIGNALS:
    /// `items` was replaced as a whole: titles may have come, gone or moved.
    void itemsChanged();
    /// One title changed in place (marks, progress, metadata); `items` keeps its order and size.
    /// Lists that follow the library update that title's rows instead of rebuilding.
    void itemChanged(const LibraryItem& before, const LibraryItem& after);
    void collectionsChanged();
    void historyChanged();
    void wishlistChanged();
    void phaseChanged();
    void lastScanDateChanged();
    void scanWarningsChanged();
    void bannerChanged();
    void loadingChanged();
    void hasLoadedChanged();
    void tmdbGenresChanged();

private:
    /// Removes these files' rows, and with them their progress; the title stays.
    void forgetFiles(const QStringList& fileIDs);
    /// Runs `change` now and gives whether it succeeded, or, during a compaction, holds it and
    /// gives true.
    [[nodiscard]] bool savedOrHeld(const std::function<bool()>& change);
    /// The same for the signed-in account's own rows, held as `whenWritableForAccount` holds them.
    [[nodiscard]] bool savedOrHeldForAccount(const std::function<bool(const QString& account)>& change);
    /// A change held during a compaction, with the account it belongs to when it writes one's rows.
    struct HeldWrite
    {
        std::optional<QString> account;
        std::function<void()> change;
    };
    /// Holds `change` during a compaction, else runs it now.
    void holdOrRun(std::optional<QString> account, std::function<void()> change);
    struct Derived
    {
        std::optional<QList<LibraryItem>> movies;
        std::optional<QList<LibraryItem>> series;
        std::optional<QList<LibraryItem>> favorites;
        std::optional<QList<LibraryItem>> continueWatching;
        std::optional<QList<LibraryItem>> recentlyAdded;
        /// Row in `items` of the first title with each (TMDB id, kind).
        std::optional<QHash<std::pair<qint64, MediaKind>, qsizetype>> byTmdbID;
        /// Row in `items` of each title, and of the title of each file: a change of one title finds
        /// its row without a pass over the library.
        std::optional<QHash<QString, qsizetype>> byMediaID;
        std::optional<QHash<QString, qsizetype>> byFileID;
    };
    /// A scan asked for while another runs; its waiters are told through `done`.
    struct WaitingScan
    {
        ScanReason reason = ScanReason::automatic;
        std::shared_ptr<QPromise<void>> done;
    };

    [[nodiscard]] QDateTime lastScanDateValue() const { return m_lastScanDate.value_or(QDateTime()); }
    [[nodiscard]] BannerMessage bannerValue() const { return m_banner.value_or(BannerMessage()); }
    [[nodiscard]] bool hasBanner() const { return m_banner.has_value(); }

    // Publishing.
    void publishItems(QList<LibraryItem> items);
    /// Republishes one changed item in place.
    void publishItem(qsizetype index, LibraryItem item);
    void dropDerived();
    /// Keeps each cached cut whose membership and order the change leaves alone, with the title
    /// replaced in it; drops the others.
    void patchDerived(qsizetype row, const LibraryItem& before, const LibraryItem& after);
    void patchContinueWatching(const LibraryItem& after);
    [[nodiscard]] const QHash<std::pair<qint64, MediaKind>, qsizetype>& tmdbIndex() const;
    [[nodiscard]] const QHash<QString, qsizetype>& mediaIndex() const;
    [[nodiscard]] const QHash<QString, qsizetype>& fileIndex() const;
    void setCollections(QList<MediaCollection> collections);
    void setHistory(QList<HistoryEntry> history);
    void setWishlist(QList<WishlistEntry> wishlist);
    void setLastScanDate(const std::optional<QDateTime>& date);
    void setScanWarnings(const QStringList& warnings);
    void notifyUserDataChanged(UserDataChange change = UserDataChange::mark) const;

    // Loading.
    [[nodiscard]] QCoro::Task<> runLoads();
    void apply(LibrarySnapshot&& snapshot);

    // Settings.
    [[nodiscard]] MetadataConfiguration metadataConfiguration() const;
    void observeSettings();
    void scheduleMetadataConfiguration();
    [[nodiscard]] QCoro::Task<> configureMetadataAfterQuiet(quint64 generation);
    [[nodiscard]] QCoro::Task<> identifyWithNewKey(quint64 generation);
    void followWatchSetting();
    void handleFolderChange();

    // Scans.
    [[nodiscard]] QCoro::Task<> runScan(ScanReason reason);
    [[nodiscard]] QCoro::Task<> runWaitingScan();
    /// The walk and the update of the library; whether they went to their end.
    [[nodiscard]] QCoro::Task<bool> scanSteps(ScanReason reason);
    /// What follows a scan: identification, clean names, the end callback. A scan started meanwhile
    /// takes them over, so that none waits for them.
    [[nodiscard]] QCoro::Task<> followScan(quint64 generation);
    /// What a scan changed, and the videos it left out for a name that is no text.
    struct ScanCounts
    {
        int added = 0;
        int updated = 0;
        int removed = 0;
        int unreadable = 0;
    };
    void postScanSummary(const ScanCounts& counts, const QStringList& folders);
    void recordScanDate();

    // Progress.
    void persist(const PlaybackProgress& progress, bool quietly);
    void publishProgress(const PlaybackProgress& progress);
    [[nodiscard]] PlaybackProgress progressOf(const LibraryItem& item, const VideoFile& file) const;
    /// Writes one viewing event of the file, with the place the account's rows give the file now,
    /// and shows it in `history` once written.
    void addHistory(
        const LibraryItem& item, const VideoFile& file, HistoryEvent event, double position, double duration);
    /// Takes each title's reset when it is later than the one known.
    void keepResets(const QHash<QString, QDateTime>& resets);
    /// Drops from `items` and the held reports the title's progress the reset covers.
    void forgetCovered(const ProgressReset& reset);
    void showHistoryEntry(const HistoryEntry& entry);

    // Metadata refresh.
    /// One refresh's titles and progress, shared by its workers.
    struct Refresh
    {
        QList<LibraryItem> targets;
        bool force = false; ///< titles without a TMDB id are identified afresh
        qsizetype next = 0;
        qint64 done = 0;
        bool cancelled = false;
        /// Once no server can be asked, the titles left fail alike: their results are held and
        /// published together, not one change per title.
        bool serverless = false;
        QList<EnrichmentResult> held;
    };
    [[nodiscard]] QCoro::Task<> enrichNext(std::shared_ptr<Refresh> refresh);
    void cancelRefresh();
    /// The episodes that arrived in identified shows since their enrichment, filled from their seasons.
    [[nodiscard]] QCoro::Task<> fillArrivedEpisodes();
    /// Database work on the thread pool, kept until it ends: the store waits for it when it goes,
    /// so that no read or write outlives the database it was handed.
    template <typename Work> [[nodiscard]] auto onDatabase(Work work)
    {
        auto future = Background::run(std::move(work));
        keepDatabaseWork(QFuture<void>(future));
        return future;
    }
    void keepDatabaseWork(QFuture<void> work);
    void applyEnrichment(const EnrichmentResult& result);
    /// Publishes many results as one change of the list, written in one go.
    void applyEnrichments(const QList<EnrichmentResult>& results);
    /// The title with the result's identification, less the progress sync brought for a former one.
    [[nodiscard]] LibraryItem enriched(LibraryItem item, const EnrichmentResult& result);
    /// Where the time of the progress sync last brought to a file is kept, in the key-value table.
    [[nodiscard]] static QString pulledProgressKey(const QString& fileID);
    /// Drops the progress of the title's files that is still as sync brought it.
    void dropPulledProgress(LibraryItem& item);
    void writeLater(QList<EnrichmentResult> results);
    [[nodiscard]] QCoro::Task<> flushWrites();
    void postRematchBanner(const Media& media);
    void reportMissingKey();
    void reportRelayUnavailable();
    void reportIdentificationFailure(const EnrichmentResult& result);
    /// Identification answered again: the warning that it could not is withdrawn.
    void withdrawIdentificationWarning();

    // Renaming and lookups.
    [[nodiscard]] HeldFiles heldFiles() const;
    /// The library's files, but `leaving`, that may be some of `leaving` by another path (a linked
    /// folder, a hard link): those of the same recorded size as one of them.
    [[nodiscard]] QStringList keptTwins(const QStringList& leaving) const;
    /// Renames the files of `targets`, one title after another, and tells the user (see `RenameReport`).
    [[nodiscard]] QCoro::Task<int> renameTitles(QList<LibraryItem> targets, RenameReason reason, bool asked);
    /// Plans a pass over the titles whose files `report` left for being written to lately, once
    /// the last of them is quiet; one wait serves every pass that leaves some.
    void renameWhenQuiet(const RenameReport& report, RenameReason reason);
    /// Starts the wait for the titles left for later, once the library is loaded.
    void renameOnceQuietWhenLoaded();
    [[nodiscard]] QCoro::Task<> renameOnceQuiet();
    /// Takes up the titles an earlier run left for later (see `DeferredRenames`).
    [[nodiscard]] QCoro::Task<> resumeDeferredRenames();
    /// Writes down, off the interface thread, the titles still to be renamed later.
    void saveDeferredRenames();
    void setTmdbGenres(QList<TMDBGenre> genres);

    // Collections and wish list.
    void reloadCollections();
    void linkToCollection(const QString& collectionID, const QString& mediaID);
    void persistWishlist();

    VimboDatabase& m_database;
    AppSettings& m_settings;
    Clock& m_clock;
    std::unique_ptr<FolderWatcher> m_watcher;
    std::unique_ptr<HTTPClient> m_http;
    RelaySwitch* m_tmdbRelaySwitch; ///< the switch the metadata service's TMDB calls follow
    std::unique_ptr<MetadataService> m_metadata;
    bool m_toldMissingKey = false; ///< the missing key's banner is posted once until identification answers
    bool m_toldRelayUnavailable = false; ///< and so is the relay's
    std::optional<QUuid> m_identificationWarning; ///< the one of those two last posted, until withdrawn

    QList<LibraryItem> m_items;
    std::unique_ptr<LibraryItemModel> m_itemModel; ///< reads `m_items`, so it comes after it
    QList<MediaCollection> m_collections;
    QList<HistoryEntry> m_history;
    QList<WishlistEntry> m_wishlist;
    LibraryPhase m_phase;
    std::optional<QDateTime> m_lastScanDate;
    QStringList m_scanWarnings;
    std::optional<BannerMessage> m_banner;
    std::optional<BannerMessage> m_standingBanner;
    mutable Derived m_derived;
    mutable std::optional<TasteProfile> m_cachedTaste;
    /// Each title's say in the taste, by row of `items`: a change of one title replaces its own.
    mutable std::optional<TasteTally> m_tasteSamples;
    QList<TMDBGenre> m_tmdbGenres;
    std::shared_ptr<Refresh> m_refresh; ///< the last refresh started
    QList<QFuture<void>> m_pendingWrites; ///< metadata writes not awaited yet, in the order started
    QList<QFuture<void>> m_databaseWork; ///< database work on the pool, until it ends
    std::optional<QList<HeldWrite>> m_heldWrites; ///< during a compaction: the changes waiting for it
    std::shared_ptr<OneShot> m_compacted; ///< during a compaction: fired once it and the held changes are over
    std::function<HeldFiles()> m_heldFilesProvider;
    JournalRenommage* m_journal = nullptr;
    /// The titles whose recent files wait to be renamed, with who asked, and until when.
    struct QuietRename
    {
        QHash<QString, RenameReason> titles;
        QDateTime at;
        bool waiting = false;
    };
    QuietRename m_quietRename;
    QHash<QString, RenameReason> m_renamingDue; ///< the titles of the pass under way that are not done yet
    std::shared_ptr<DeferredRenames> m_deferredRenames; ///< where those titles are written down
    quint64 m_deferredOrder = 0; ///< bumped at each save asked

    std::function<void(UserDataChange)> m_onUserDataChanged;
    std::function<void(const LibraryItem&, const ProgressReset&)> m_onProgressReset;
    std::function<void()> m_onScanFinished;
    std::function<void(const MediaCollection&)> m_onCollectionDeleted;

    std::shared_ptr<QPromise<void>> m_loadSession; ///< present while loads run
    bool m_hasLoaded = false;
    quint64 m_loadRequests = 0;
    quint64 m_loadsServed = 0;
    quint64 m_itemPatches = 0; ///< bumped by every in-place change of `items`

    bool m_scanRunning = false;
    /// Counts the scans started: a scan's follow-ups end once a later one has started.
    quint64 m_scanGeneration = 0;
    /// The last scan's follow-ups are under way (identification, clean names).
    bool m_scanFollowing = false;
    /// A folder changed while the library was busy with something other than a scan.
    bool m_changeSeenWhileBusy = false;
    std::optional<WaitingScan> m_waitingScan;
    StopSwitch m_scanStop;
    /// What the summaries no one has seen yet counted, and the last of them.
    struct UntoldScan
    {
        int added = 0;
        int updated = 0;
        int removed = 0;
        QUuid summary;
        QStringList folders; ///< the film and series folders the last of them scanned
    } m_untoldScan;

    quint64 m_metadataSettingsGeneration = 0;
    /// When a progress change last reached `items`; none before the first.
    std::optional<std::chrono::milliseconds> m_lastProgressPublish;
    /// Quiet reports saved but not yet in `items`, by file.
    QHash<QString, PlaybackProgress> m_heldProgress;
    QHash<QString, QDateTime> m_progressResets; ///< each title's latest, by media id
};
