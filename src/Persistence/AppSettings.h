/*
 * Holds the settings in fields and offers them to the screens through Qt's property system. A read
 * answers from the field; a write goes through a setter to store() or storeSecret(), which saves
 * it and emits the matching signal, on which bound screens call the getter again. Folder paths and
 * bookmarks are optional in C++ but reach their properties as empty texts or bytes. A new setting
 * needs a property, getter, setter, signal and field, a line in one of the load methods and, for
 * its fallback, one in registerDefaults().
 */
#pragma once

#include "Design/AppTheme.h"
#include "Models/FrenchTrackerSource.h"
#include "Models/TorznabSource.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// A forward declaration is enough: the class keeps only a reference to the store, so files
// including this header need not see its type.
class UserDefaults;

/// Every user setting of the program, published for the screens and the services. Each change is
/// written at once to the preferences store (the API keys to the credentials file). Lives on the GUI
/// thread; made once by the composition root, before the database.
class AppSettings : public QObject
{
    Q_OBJECT

public:
    // Stored as text through EnumText, never as a number; a stored text that matches none of these
    // loads as comfortable.
    enum class PosterDensity { compact, comfortable, large };
    // Q_ENUM gives the meta-object the enumerators' names, and must stand after the enum it names.
    Q_ENUM(PosterDensity)
    enum class LibrarySort {
        // The registered fallback, and also what a stored text that matches no order gives on
        // loading.
        titleAscending,
        titleDescending,
        yearDescending,
        yearAscending,
        addedDescending,
        ratingDescending,
        lastPlayedDescending,
        runtimeDescending
    };
    Q_ENUM(LibrarySort)

    using StringMap = QMap<QString, QString>;

    /// The films and series folders to scan (paths), either absent.
    struct LibraryFolders
    {
        // An absent folder and an empty path are different values to operator==.
        std::optional<QString> movies;
        std::optional<QString> series;
        bool operator==(const LibraryFolders&) const = default;
    };

private:
    // Library folders: set through setLibraryRoot(), setMoviesFolder() and setSeriesFolder().
    Q_PROPERTY(QString libraryRootPath READ libraryRootPathText NOTIFY libraryRootPathChanged FINAL)
    Q_PROPERTY(QString moviesFolderPath READ moviesFolderPathText NOTIFY moviesFolderPathChanged FINAL)
    Q_PROPERTY(QString seriesFolderPath READ seriesFolderPathText NOTIFY seriesFolderPathChanged FINAL)
    Q_PROPERTY(QByteArray libraryBookmark READ libraryBookmarkData NOTIFY libraryBookmarkChanged FINAL)
    Q_PROPERTY(QByteArray moviesBookmark READ moviesBookmarkData NOTIFY moviesBookmarkChanged FINAL)
    Q_PROPERTY(QByteArray seriesBookmark READ seriesBookmarkData NOTIFY seriesBookmarkChanged FINAL)
    Q_PROPERTY(QUrl libraryRootURL READ libraryRootURL NOTIFY libraryRootPathChanged FINAL)
    Q_PROPERTY(QUrl moviesFolderURL READ moviesFolderURL NOTIFY moviesFolderPathChanged FINAL)
    Q_PROPERTY(QUrl seriesFolderURL READ seriesFolderURL NOTIFY seriesFolderPathChanged FINAL)
    Q_PROPERTY(bool hasLibraryFolders READ hasLibraryFolders NOTIFY libraryFoldersChanged FINAL)

    Q_PROPERTY(bool scanOnLaunch READ scanOnLaunch WRITE setScanOnLaunch NOTIFY scanOnLaunchChanged FINAL)
    Q_PROPERTY(bool watchForChanges READ watchForChanges WRITE setWatchForChanges NOTIFY watchForChangesChanged FINAL)
    Q_PROPERTY(
        bool autoFetchMetadata READ autoFetchMetadata WRITE setAutoFetchMetadata NOTIFY autoFetchMetadataChanged FINAL)
    Q_PROPERTY(QString tmdbKey READ tmdbKey WRITE setTmdbKey NOTIFY tmdbKeyChanged FINAL)
    Q_PROPERTY(QString omdbKey READ omdbKey WRITE setOmdbKey NOTIFY omdbKeyChanged FINAL)
    Q_PROPERTY(bool hasOwnTMDBKey READ hasOwnTMDBKey NOTIFY tmdbKeyChanged FINAL)
    Q_PROPERTY(bool hasOMDbKey READ hasOMDbKey NOTIFY omdbKeyChanged FINAL)
    Q_PROPERTY(QString secretsError READ secretsError NOTIFY secretsErrorChanged FINAL)
    Q_PROPERTY(
        QString metadataLanguage READ metadataLanguage WRITE setMetadataLanguage NOTIFY metadataLanguageChanged FINAL)
    Q_PROPERTY(qint64 metadataRefreshDays READ metadataRefreshDays WRITE setMetadataRefreshDays NOTIFY
            metadataRefreshDaysChanged FINAL)
    Q_PROPERTY(
        bool renameAfterMatch READ renameAfterMatch WRITE setRenameAfterMatch NOTIFY renameAfterMatchChanged FINAL)

    Q_PROPERTY(QList<FrenchTrackerSource> frenchTrackers READ frenchTrackers WRITE setFrenchTrackers NOTIFY
            frenchTrackersChanged FINAL)
    Q_PROPERTY(QString pirateBayURL READ pirateBayURL WRITE setPirateBayURL NOTIFY pirateBayURLChanged FINAL)
    Q_PROPERTY(QString publicIndexURL READ publicIndexURL WRITE setPublicIndexURL NOTIFY publicIndexURLChanged FINAL)
    Q_PROPERTY(QString torrentsCsvURL READ torrentsCsvURL WRITE setTorrentsCsvURL NOTIFY torrentsCsvURLChanged FINAL)
    Q_PROPERTY(QString nyaaURL READ nyaaURL WRITE setNyaaURL NOTIFY nyaaURLChanged FINAL)
    Q_PROPERTY(
        QString publicIndexSite READ publicIndexSite WRITE setPublicIndexSite NOTIFY publicIndexSiteChanged FINAL)
    Q_PROPERTY(qint64 downloadStartDelay READ downloadStartDelay WRITE setDownloadStartDelay NOTIFY
            downloadStartDelayChanged FINAL)

    Q_PROPERTY(bool shareActivity READ shareActivity WRITE setShareActivity NOTIFY shareActivityChanged FINAL)
    Q_PROPERTY(bool playOnExternalDisplay READ playOnExternalDisplay WRITE setPlayOnExternalDisplay NOTIFY
            playOnExternalDisplayChanged FINAL)
    Q_PROPERTY(bool shareOnLocalNetwork READ shareOnLocalNetwork WRITE setShareOnLocalNetwork NOTIFY
            shareOnLocalNetworkChanged FINAL)
    Q_PROPERTY(QString preferredAudioLanguage READ preferredAudioLanguage WRITE setPreferredAudioLanguage NOTIFY
            preferredAudioLanguageChanged FINAL)
    Q_PROPERTY(QString preferredSubtitleLanguage READ preferredSubtitleLanguage WRITE setPreferredSubtitleLanguage
            NOTIFY preferredSubtitleLanguageChanged FINAL)
    Q_PROPERTY(bool autoSubtitles READ autoSubtitles WRITE setAutoSubtitles NOTIFY autoSubtitlesChanged FINAL)
    Q_PROPERTY(double subtitleScale READ subtitleScale WRITE setSubtitleScale NOTIFY subtitleScaleChanged FINAL)
    Q_PROPERTY(
        double watchedThreshold READ watchedThreshold WRITE setWatchedThreshold NOTIFY watchedThresholdChanged FINAL)
    Q_PROPERTY(double resumeRewind READ resumeRewind WRITE setResumeRewind NOTIFY resumeRewindChanged FINAL)

    Q_PROPERTY(
        qint64 transmissionPort READ transmissionPort WRITE setTransmissionPort NOTIFY transmissionPortChanged FINAL)
    Q_PROPERTY(bool allowSeedingLayout READ allowSeedingLayout WRITE setAllowSeedingLayout NOTIFY
            allowSeedingLayoutChanged FINAL)
    Q_PROPERTY(qint64 peerPort READ peerPort WRITE setPeerPort NOTIFY peerPortChanged FINAL)
    Q_PROPERTY(bool startEngineOnDemand READ startEngineOnDemand WRITE setStartEngineOnDemand NOTIFY
            startEngineOnDemandChanged FINAL)
    Q_PROPERTY(
        bool scanAfterDownload READ scanAfterDownload WRITE setScanAfterDownload NOTIFY scanAfterDownloadChanged FINAL)
    Q_PROPERTY(bool maxSpeedProfile READ maxSpeedProfile WRITE setMaxSpeedProfile NOTIFY maxSpeedProfileChanged FINAL)
    Q_PROPERTY(bool clearFinishedDownloads READ clearFinishedDownloads WRITE setClearFinishedDownloads NOTIFY
            clearFinishedDownloadsChanged FINAL)
    Q_PROPERTY(bool seedBeforeClearing READ seedBeforeClearing WRITE setSeedBeforeClearing NOTIFY
            seedBeforeClearingChanged FINAL)
    Q_PROPERTY(qint64 autoCleanupDays READ autoCleanupDays WRITE setAutoCleanupDays NOTIFY autoCleanupDaysChanged FINAL)
    Q_PROPERTY(
        QStringList trustedFriends READ trustedFriends WRITE setTrustedFriends NOTIFY trustedFriendsChanged FINAL)
    Q_PROPERTY(StringMap usualNetworks READ usualNetworks WRITE setUsualNetworks NOTIFY usualNetworksChanged FINAL)
    Q_PROPERTY(bool reportCrashes READ reportCrashes WRITE setReportCrashes NOTIFY reportCrashesChanged FINAL)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged FINAL)
    Q_PROPERTY(bool clearPublicDownloads READ clearPublicDownloads WRITE setClearPublicDownloads NOTIFY
            clearPublicDownloadsChanged FINAL)
    Q_PROPERTY(bool preferFrenchReleases READ preferFrenchReleases WRITE setPreferFrenchReleases NOTIFY
            preferFrenchReleasesChanged FINAL)
    Q_PROPERTY(qint64 minimumResolution READ minimumResolution WRITE setMinimumResolution NOTIFY
            minimumResolutionChanged FINAL)

    Q_PROPERTY(PosterDensity posterDensity READ posterDensity WRITE setPosterDensity NOTIFY posterDensityChanged FINAL)
    Q_PROPERTY(bool reduceEffects READ reduceEffects WRITE setReduceEffects NOTIFY reduceEffectsChanged FINAL)
    Q_PROPERTY(bool autoHideSidebar READ autoHideSidebar WRITE setAutoHideSidebar NOTIFY autoHideSidebarChanged FINAL)
    Q_PROPERTY(AppThemes::AppTheme theme READ theme WRITE setTheme NOTIFY themeChanged FINAL)
    Q_PROPERTY(bool showProgressOnPosters READ showProgressOnPosters WRITE setShowProgressOnPosters NOTIFY
            showProgressOnPostersChanged FINAL)
    Q_PROPERTY(LibrarySort defaultSort READ defaultSort WRITE setDefaultSort NOTIFY defaultSortChanged FINAL)

    Q_PROPERTY(QString backendPublishableKey READ backendPublishableKey CONSTANT FINAL)

public:
    /// Registers the fallback values, records the keychain migration, loads every setting (writing
    /// nothing back), then derives the films and series folders from a root stored by older versions.
    explicit AppSettings(UserDefaults& defaults, QObject* parent = nullptr);
    ~AppSettings() override;

    // Copies are refused: connections belong to one object, and two copies would drift apart over
    // the same store, each answering from its own fields.
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // Library folders.
    [[nodiscard]] std::optional<QString> libraryRootPath() const { return m_libraryRootPath; }
    // Without a value, no films folder is stored; the property of the same name shows the empty
    // text instead, through moviesFolderPathText().
    [[nodiscard]] std::optional<QString> moviesFolderPath() const { return m_moviesFolderPath; }
    [[nodiscard]] std::optional<QString> seriesFolderPath() const { return m_seriesFolderPath; }
    // Kept beside the path because, on macOS, bookmark data can still find a folder that was moved
    // or renamed, which a path cannot.
    [[nodiscard]] std::optional<QByteArray> libraryBookmark() const { return m_libraryBookmark; }
    [[nodiscard]] std::optional<QByteArray> moviesBookmark() const { return m_moviesBookmark; }
    [[nodiscard]] std::optional<QByteArray> seriesBookmark() const { return m_seriesBookmark; }
    // These setters each take one value. A folder the user chooses goes through setMoviesFolder()
    // or setSeriesFolder() instead, so that its path and its bookmark change together.
    void setLibraryRootPath(const std::optional<QString>& path);
    void setMoviesFolderPath(const std::optional<QString>& path);
    void setSeriesFolderPath(const std::optional<QString>& path);
    void setLibraryBookmark(const std::optional<QByteArray>& bookmark);
    void setMoviesBookmark(const std::optional<QByteArray>& bookmark);
    void setSeriesBookmark(const std::optional<QByteArray>& bookmark);
    // The three URLs have neither a field nor a signal of their own: their properties notify with
    // the signal of the matching path.
    [[nodiscard]] QUrl libraryRootURL() const;
    [[nodiscard]] QUrl moviesFolderURL() const;
    [[nodiscard]] QUrl seriesFolderURL() const;
    // Its property notifies with libraryFoldersChanged, not with the signals of the paths: code
    // that changes a folder must emit that one too for the screens to follow.
    [[nodiscard]] bool hasLibraryFolders() const;
    /// Whether someone has been signed in here once, whoever is now.
    [[nodiscard]] bool signedInHere() const;
    void markSignedInHere();
    /// Stores the root folder and, when its films and series subfolders are found, those two.
    Q_INVOKABLE void setLibraryRoot(const QUrl& folder);
    /// A folder chosen by itself: its path and its bookmark.
    Q_INVOKABLE void setMoviesFolder(const QUrl& folder);
    Q_INVOKABLE void setSeriesFolder(const QUrl& folder);
    /// The folders to scan, from their bookmarks when those still resolve, else from their paths.
    [[nodiscard]] LibraryFolders resolveLibraryBookmarks() const;

    // This getter and the plain ones below answer from fields filled by the constructor. A change
    // made to the preferences store behind this object's back is not seen by them until the next
    // start.
    [[nodiscard]] bool scanOnLaunch() const { return m_scanOnLaunch; }
    [[nodiscard]] bool watchForChanges() const { return m_watchForChanges; }
    [[nodiscard]] bool autoFetchMetadata() const { return m_autoFetchMetadata; }
    // Empty when no key is saved. To learn whether there is a usable one, ask hasOwnTMDBKey(),
    // which also takes a blank text as none.
    [[nodiscard]] QString tmdbKey() const { return m_tmdbKey; }
    [[nodiscard]] QString omdbKey() const { return m_omdbKey; }
    [[nodiscard]] bool hasOwnTMDBKey() const;
    [[nodiscard]] bool hasOMDbKey() const;
    /// Why the last change of an API key could not be saved; empty when it was.
    [[nodiscard]] QString secretsError() const { return m_secretsError; }
    // A language with its region, "fr-FR" by default, unlike the bare "fr" of
    // preferredAudioLanguage().
    [[nodiscard]] QString metadataLanguage() const { return m_metadataLanguage; }
    [[nodiscard]] qint64 metadataRefreshDays() const { return m_metadataRefreshDays; }
    [[nodiscard]] bool renameAfterMatch() const { return m_renameAfterMatch; }

    // Release sources.
    [[nodiscard]] QList<FrenchTrackerSource> frenchTrackers() const { return m_frenchTrackers; }
    // Kept as text, not as a QUrl: the getter returns what the setter was given, with no
    // normalising of the address between the two.
    [[nodiscard]] QString pirateBayURL() const { return m_pirateBayURL; }
    [[nodiscard]] QString publicIndexURL() const { return m_publicIndexURL; }
    [[nodiscard]] QString torrentsCsvURL() const { return m_torrentsCsvURL; }
    [[nodiscard]] QString nyaaURL() const { return m_nyaaURL; }
    [[nodiscard]] QString publicIndexSite() const { return m_publicIndexSite; }
    /// The four French sites offered before the user edits the list: made once per run.
    [[nodiscard]] static QList<FrenchTrackerSource> shippedTrackers();
    // The Torznab sources are an argument because they are not among the settings held here. The
    // caller passes its present list, and must ask again when that list changes, as no signal of
    // this class tells of it.
    [[nodiscard]] bool hasSearchSources(const QList<TorznabSource>& torznab) const;
    /// "0 source", "1 source", "2 sources"…
    [[nodiscard]] QString searchSourceSummary(const QList<TorznabSource>& torznab) const;

    [[nodiscard]] qint64 downloadStartDelay() const { return m_downloadStartDelay; }
    [[nodiscard]] bool shareActivity() const { return m_shareActivity; }
    [[nodiscard]] bool playOnExternalDisplay() const { return m_playOnExternalDisplay; }
    [[nodiscard]] bool shareOnLocalNetwork() const { return m_shareOnLocalNetwork; }
    [[nodiscard]] QString preferredAudioLanguage() const { return m_preferredAudioLanguage; }
    // Empty by default, where preferredAudioLanguage() starts as "fr": callers must be ready for
    // the empty text.
    [[nodiscard]] QString preferredSubtitleLanguage() const { return m_preferredSubtitleLanguage; }
    [[nodiscard]] bool autoSubtitles() const { return m_autoSubtitles; }
    // On loading, brought within 0.5 to 2.5, with 1.0 in place of a stored number that is not
    // finite or not positive.
    [[nodiscard]] double subtitleScale() const { return m_subtitleScale; }
    [[nodiscard]] double watchedThreshold() const { return m_watchedThreshold; }
    [[nodiscard]] double resumeRewind() const { return m_resumeRewind; }
    [[nodiscard]] qint64 transmissionPort() const { return m_transmissionPort; }
    [[nodiscard]] bool allowSeedingLayout() const { return m_allowSeedingLayout; }
    [[nodiscard]] qint64 peerPort() const { return m_peerPort; }
    [[nodiscard]] bool startEngineOnDemand() const { return m_startEngineOnDemand; }
    [[nodiscard]] bool scanAfterDownload() const { return m_scanAfterDownload; }
    [[nodiscard]] bool maxSpeedProfile() const { return m_maxSpeedProfile; }
    [[nodiscard]] bool clearFinishedDownloads() const { return m_clearFinishedDownloads; }
    [[nodiscard]] bool seedBeforeClearing() const { return m_seedBeforeClearing; }
    [[nodiscard]] qint64 autoCleanupDays() const { return m_autoCleanupDays; }
    // Lists and maps are returned by value. Qt shares their data until one side changes, so the
    // copy is cheap, and editing it leaves the setting alone until it is passed to the setter.
    [[nodiscard]] QStringList trustedFriends() const { return m_trustedFriends; }
    [[nodiscard]] StringMap usualNetworks() const { return m_usualNetworks; }
    // On until the user turns it off, while launchAtLogin() is off until turned on; both fallbacks
    // come from registerDefaults().
    [[nodiscard]] bool reportCrashes() const { return m_reportCrashes; }
    [[nodiscard]] bool launchAtLogin() const { return m_launchAtLogin; }
    [[nodiscard]] bool clearPublicDownloads() const { return m_clearPublicDownloads; }
    [[nodiscard]] bool preferFrenchReleases() const { return m_preferFrenchReleases; }
    [[nodiscard]] qint64 minimumResolution() const { return m_minimumResolution; }
    [[nodiscard]] PosterDensity posterDensity() const { return m_posterDensity; }
    [[nodiscard]] bool reduceEffects() const { return m_reduceEffects; }
    [[nodiscard]] bool autoHideSidebar() const { return m_autoHideSidebar; }
    [[nodiscard]] AppTheme theme() const { return m_theme; }
    [[nodiscard]] bool showProgressOnPosters() const { return m_showProgressOnPosters; }
    [[nodiscard]] LibrarySort defaultSort() const { return m_defaultSort; }
    /// The backend's publishable key ("account.publishableKey"), the built-in one by default; never logged.
    [[nodiscard]] QString backendPublishableKey() const { return m_backendPublishableKey; }

    // When a setter built on store() returns, the field is changed, the preference is written and
    // directly connected slots have run. Given the value already held it does none of this, so a
    // control bound both ways settles instead of looping.
    void setScanOnLaunch(bool value);
    void setWatchForChanges(bool value);
    void setAutoFetchMetadata(bool value);
    // Saved apart from the preferences. The setter returns nothing, so a caller who must know
    // whether the key was kept reads secretsError() afterwards.
    void setTmdbKey(const QString& value);
    void setOmdbKey(const QString& value);
    // Changes the setting alone: metadata already fetched is not touched here, and whoever must
    // fetch it again listens to metadataLanguageChanged.
    void setMetadataLanguage(const QString& value);
    void setMetadataRefreshDays(qint64 value);
    void setRenameAfterMatch(bool value);
    void setFrenchTrackers(const QList<FrenchTrackerSource>& value);
    void setPirateBayURL(const QString& value);
    void setPublicIndexURL(const QString& value);
    void setTorrentsCsvURL(const QString& value);
    void setNyaaURL(const QString& value);
    void setPublicIndexSite(const QString& value);
    void setDownloadStartDelay(qint64 value);
    void setShareActivity(bool value);
    void setPlayOnExternalDisplay(bool value);
    void setShareOnLocalNetwork(bool value);
    void setPreferredAudioLanguage(const QString& value);
    void setPreferredSubtitleLanguage(const QString& value);
    void setAutoSubtitles(bool value);
    // Doubles are compared exactly, so each tiny move of a slider counts as a change and is
    // written to the store.
    void setSubtitleScale(double value);
    void setWatchedThreshold(double value);
    void setResumeRewind(double value);
    // As with setPeerPort(), the port is only stored and signalled: applying it to an engine
    // already running is left to the listeners.
    void setTransmissionPort(qint64 value);
    void setAllowSeedingLayout(bool value);
    void setPeerPort(qint64 value);
    void setStartEngineOnDemand(bool value);
    void setScanAfterDownload(bool value);
    void setMaxSpeedProfile(bool value);
    void setClearFinishedDownloads(bool value);
    void setSeedBeforeClearing(bool value);
    void setAutoCleanupDays(qint64 value);
    // A QStringList compares in order, so the same friends in another order count as a change. In
    // setUsualNetworks() the order of insertion does not matter, since a QMap sorts its keys.
    void setTrustedFriends(const QStringList& value);
    void setUsualNetworks(const StringMap& value);
    void setReportCrashes(bool value);
    void setLaunchAtLogin(bool value);
    void setClearPublicDownloads(bool value);
    void setPreferFrenchReleases(bool value);
    void setMinimumResolution(qint64 value);
    void setPosterDensity(PosterDensity value);
    void setReduceEffects(bool value);
    void setAutoHideSidebar(bool value);
    /// Also redraws the application icon in the new accent colour.
    void setTheme(AppTheme value);
    void setShowProgressOnPosters(bool value);
    void setDefaultSort(LibrarySort value);

Q_SIGNALS:
    // The signals carry no value, so they all fit the one Signal pointer type that store() takes;
    // a slot asks the getter for the new value.
    void libraryRootPathChanged();
    void moviesFolderPathChanged();
    void seriesFolderPathChanged();
    void libraryBookmarkChanged();
    void moviesBookmarkChanged();
    void seriesBookmarkChanged();
    void libraryFoldersChanged();
    void scanOnLaunchChanged();
    void watchForChangesChanged();
    void autoFetchMetadataChanged();
    // Like omdbKeyChanged, notifies two properties: the key itself and whether there is one.
    void tmdbKeyChanged();
    void omdbKeyChanged();
    // Sent when the error text changes, not at each failure: two saves in a row failing with the
    // same text signal once.
    void secretsErrorChanged();
    void metadataLanguageChanged();
    void metadataRefreshDaysChanged();
    void renameAfterMatchChanged();
    void frenchTrackersChanged();
    void pirateBayURLChanged();
    void publicIndexURLChanged();
    void torrentsCsvURLChanged();
    void nyaaURLChanged();
    void publicIndexSiteChanged();
    void downloadStartDelayChanged();
    void shareActivityChanged();
    void playOnExternalDisplayChanged();
    void shareOnLocalNetworkChanged();
    void preferredAudioLanguageChanged();
    void preferredSubtitleLanguageChanged();
    void autoSubtitlesChanged();
    void subtitleScaleChanged();
    void watchedThresholdChanged();
    void resumeRewindChanged();
    void transmissionPortChanged();
    void allowSeedingLayoutChanged();
    void peerPortChanged();
    void startEngineOnDemandChanged();
    void scanAfterDownloadChanged();
    void maxSpeedProfileChanged();
    void clearFinishedDownloadsChanged();
    void seedBeforeClearingChanged();
    void autoCleanupDaysChanged();
    void trustedFriendsChanged();
    void usualNetworksChanged();
    void reportCrashesChanged();
    void launchAtLoginChanged();
    void clearPublicDownloadsChanged();
    void preferFrenchReleasesChanged();
    void minimumResolutionChanged();
    void posterDensityChanged();
    void reduceEffectsChanged();
    void autoHideSidebarChanged();
    // Sent before the application icon is redrawn, so a slot cannot count on the new icon yet.
    void themeChanged();
    void showProgressOnPostersChanged();
    void defaultSortChanged();

private:
    using Signal = void (AppSettings::*)();

    // This and the load methods below are run by the constructor, in an order that is not the
    // order of this list: loadReleaseSources() runs before loadDownloadSettings(), for one.
    void registerDefaults();
    void loadLibrarySettings();
    void loadMetadataSettings();
    void loadDownloadSettings();
    void loadPlaybackSettings();
    void loadAppearanceSettings();
    void loadReleaseSources();
    [[nodiscard]] QList<FrenchTrackerSource> loadFrenchTrackers() const;
    // Must run after loadLibrarySettings(), which fills the root path it starts from.
    void migrateLegacyRootIfNeeded();
    [[nodiscard]] qsizetype usableSourceCount(const QList<TorznabSource>& torznab) const;
    // Only declared here: the body and the toJson() overloads it calls stand in AppSettings.cpp,
    // and a source file that does not see them cannot instantiate it for a new type.
    template <typename T> void store(T& field, const T& value, const QString& key, Signal changed);
    // For settings that may be absent, which here are the folder paths and bookmarks; the toJson()
    // overloads used by store() have no form for an absent value.
    template <typename T>
    void storeOptional(std::optional<T>& field, const std::optional<T>& value, const QString& key, Signal changed);
    // The account names an entry of the secret store, where store() takes a preference key. Both
    // are plain QString, so passing one for the other would still compile.
    void storeSecret(QString& field, const QString& value, const QString& account, Signal changed);
    // Const, like resolveLibraryBookmarks(): where a bookmark leads elsewhere than the stored
    // path, the caller gets the answer but the fields stay as they were.
    [[nodiscard]] std::optional<QString> resolvedFolder(
        const std::optional<QByteArray>& bookmark, const std::optional<QString>& path) const;
    // The two pointers must name the path setter and the bookmark setter of the same folder. The
    // compiler cannot tell films from series here, since the types are alike.
    void storeChosenFolder(const QUrl& folder, void (AppSettings::*setPath)(const std::optional<QString>&),
        void (AppSettings::*setBookmark)(const std::optional<QByteArray>&));

    // Texts of the optional settings for the screens: absent reads as the empty text.
    [[nodiscard]] QString libraryRootPathText() const { return m_libraryRootPath.value_or(QString()); }
    // Serves the property only in place of moviesFolderPath(): C++ code that must tell an absent
    // path from an empty one takes the optional getter.
    [[nodiscard]] QString moviesFolderPathText() const { return m_moviesFolderPath.value_or(QString()); }
    [[nodiscard]] QString seriesFolderPathText() const { return m_seriesFolderPath.value_or(QString()); }
    [[nodiscard]] QByteArray libraryBookmarkData() const { return m_libraryBookmark.value_or(QByteArray()); }
    [[nodiscard]] QByteArray moviesBookmarkData() const { return m_moviesBookmark.value_or(QByteArray()); }
    [[nodiscard]] QByteArray seriesBookmarkData() const { return m_seriesBookmark.value_or(QByteArray()); }

    // Not owned: the store must outlive this object, since each change is written through it.
    UserDefaults& m_defaults;
    std::optional<QString> m_libraryRootPath;
    std::optional<QString> m_moviesFolderPath;
    std::optional<QString> m_seriesFolderPath;
    std::optional<QByteArray> m_libraryBookmark;
    std::optional<QByteArray> m_moviesBookmark;
    std::optional<QByteArray> m_seriesBookmark;
    // The initial values below hold only until the constructor's loads replace them. What the user
    // gets when nothing is stored comes from registerDefaults(), for the keys listed there.
    bool m_scanOnLaunch = true;
    bool m_watchForChanges = true;
    bool m_autoFetchMetadata = true;
    QString m_tmdbKey;
    QString m_omdbKey;
    // Shared by both API keys, and about the last save tried.
    QString m_secretsError;
    // Has no initial value here: loadMetadataSettings() supplies "fr-FR" when the store gives
    // none.
    QString m_metadataLanguage;
    qint64 m_metadataRefreshDays = 30;
    bool m_renameAfterMatch = false;
    QList<FrenchTrackerSource> m_frenchTrackers;
    QString m_pirateBayURL;
    QString m_publicIndexURL;
    QString m_torrentsCsvURL;
    QString m_nyaaURL;
    QString m_publicIndexSite;
    qint64 m_downloadStartDelay = 0;
    bool m_shareActivity = false;
    bool m_playOnExternalDisplay = true;
    bool m_shareOnLocalNetwork = false;
    QString m_preferredAudioLanguage;
    QString m_preferredSubtitleLanguage;
    bool m_autoSubtitles = true;
    double m_subtitleScale = 1.0;
    double m_watchedThreshold = 0.92;
    double m_resumeRewind = 8.0;
    qint64 m_transmissionPort = 9098;
    bool m_allowSeedingLayout = false;
    qint64 m_peerPort = 51402;
    bool m_startEngineOnDemand = true;
    bool m_scanAfterDownload = true;
    bool m_maxSpeedProfile = true;
    bool m_clearFinishedDownloads = true;
    bool m_seedBeforeClearing = true;
    qint64 m_autoCleanupDays = 0;
    QStringList m_trustedFriends;
    StringMap m_usualNetworks;
    bool m_reportCrashes = true;
    bool m_launchAtLogin = false;
    bool m_clearPublicDownloads = true;
    bool m_preferFrenchReleases = false;
    qint64 m_minimumResolution = 0;
    PosterDensity m_posterDensity = PosterDensity::comfortable;
    bool m_reduceEffects = false;
    bool m_autoHideSidebar = true;
    // Violet stands only until loading, when AppThemes::current() decides the theme.
    AppTheme m_theme = AppTheme::violet;
    bool m_showProgressOnPosters = true;
    LibrarySort m_defaultSort = LibrarySort::titleAscending;
    // Filled by loadDownloadSettings() and not changed after. Its property is CONSTANT and has no
    // signal, so a later write would not reach the screens already bound to it.
    QString m_backendPublishableKey;
};
