/*
 * Loads the settings into memory, then writes each change straight through to where it is kept.
 * The constructor registers the fallbacks, then fills the fields that the plain getters answer
 * from. The setters of ordinary values are one call to store(), which compares, assigns, saves and
 * signals; the two API keys take storeSecret() instead, which saves them in the secret store and
 * publishes a failure. The free toJson() overloads give store() the stored form of each type.
 */
#include "Persistence/AppSettings.h"

#include "Design/AppIconPainter.h"
#include "Models/EnumText.h"
#include "Models/SearchSources.h"
#include "Persistence/SecretStore.h"
#include "Persistence/SettingsKeys.h"
#include "Platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace K = SettingsKeys;

namespace {

// The backend's publishable key (public by design: it only names the project). A deployment sets
// its own under "account.publishableKey"; the credentials entry "supabase" overrides both.
const QString BuiltInBackendKey = QStringLiteral("sb_publishable_0000000000000000000000000000000");

// The names under which the secret store keeps the two keys: with one changed, a key saved under
// the old name would no longer be found.
const QString TmdbAccount = QStringLiteral("tmdb");
const QString OmdbAccount = QStringLiteral("omdb");

// store() calls toJson(value) for whatever type it is given, so each stored type needs an overload
// here. Without this one, a bool would be ambiguous between qint64 and double.
QJsonValue toJson(bool value)
{
    return value;
}
QJsonValue toJson(qint64 value)
{
    return value;
}
QJsonValue toJson(double value)
{
    return value;
}
QJsonValue toJson(const QString& value)
{
    return value;
}
QJsonValue toJson(const QStringList& value)
{
    return QJsonArray::fromStringList(value);
}

// Written as one object of texts, the form textDictionary() reads back.
QJsonValue toJson(const AppSettings::StringMap& value)
{
    QJsonObject object;
    for (auto it = value.begin(); it != value.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Enums go out as text, which fromRawValue() turns back into an enumerator in
// loadAppearanceSettings(). The constraint keeps this template from catching other types.
template <typename E>
requires std::is_enum_v<E> QJsonValue toJson(E value)
{
    return EnumText::rawValue(value);
}

/// A stored scale that is not a finite positive number is reset; others are kept within 0.5–2.5.
double correctedSubtitleScale(double stored)
{
    // NaN fails every comparison, so the test against 0 alone would let it through; 0, -1 and NaN
    // all give 1.0.
    if (!std::isfinite(stored) || stored <= 0)
        return 1.0;
    // 0.2 becomes 0.5, 1.25 stays, 4 becomes 2.5.
    return std::clamp(stored, 0.5, 2.5);
}

/// The dictionary when every value is text, else empty.
AppSettings::StringMap textDictionary(const std::optional<QJsonObject>& stored)
{
    AppSettings::StringMap map;
    if (!stored)
        return map;
    for (auto it = stored->begin(); it != stored->end(); ++it) {
        // One value that is not text drops the whole dictionary, entries already copied included:
        // a text under "a" and a number under "b" give an empty map.
        if (!it.value().isString())
            return {};
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

} // namespace

// The order matters: the fallbacks come before the loads that rely on them, the migration of the
// secrets before loadMetadataSettings() reads the keys, and the stored folder paths before
// migrateLegacyRootIfNeeded(), which starts from the root.
AppSettings::AppSettings(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    registerDefaults();
    SecretStore::migrateFromKeychainIfNeeded(m_defaults);
    loadLibrarySettings();
    loadMetadataSettings();
    loadReleaseSources();
    loadDownloadSettings();
    loadPlaybackSettings();
    loadAppearanceSettings();
    migrateLegacyRootIfNeeded();
}

AppSettings::~AppSettings() = default;

// A key listed here reads as its fallback until a value is stored. Some fallbacks stand elsewhere
// too, as member initialisers in the header or as value_or() arguments in the loads: "fr-FR" is
// also in loadMetadataSettings(), 0.92 also in the header. Change them together.
void AppSettings::registerDefaults()
{
    m_defaults.registerDefaults({
        { K::scanOnLaunch, true },
        { K::watchForChanges, true },
        { K::autoFetchMetadata, true },
        { K::metadataLanguage, QStringLiteral("fr-FR") },
        { K::metadataRefreshDays, 30 },
        { K::renameAfterMatch, false },
        { K::clearPublicDownloads, true },
        { K::autoCleanupDays, 0 },
        { K::trustedFriends, QJsonArray() },
        { K::usualNetworks, QJsonObject() },
        { K::launchAtLogin, false },
        { K::reportCrashes, true },
        { K::autoHideSidebar, true },
        { K::playOnExternalDisplay, true },
        { K::preferredAudioLanguage, QStringLiteral("fr") },
        { K::preferredSubtitleLanguage, QString() },
        { K::autoSubtitles, true },
        { K::subtitleScale, 1.0 },
        { K::watchedThreshold, 0.92 },
        { K::resumeRewind, 8.0 },
        { K::posterDensity, QStringLiteral("comfortable") },
        { K::reduceEffects, false },
        { K::showProgressOnPosters, true },
        { K::defaultSort, QStringLiteral("titleAscending") },
        { K::transmissionPort, 9098 },
        { K::peerPort, 51402 },
        { K::startEngineOnDemand, true },
        { K::scanAfterDownload, true },
        { K::preferFrenchReleases, false },
        { K::clearFinishedDownloads, true },
        { K::seedBeforeClearing, true },
        { K::maxSpeedProfile, true },
        { K::minimumResolution, 0 },
    });
}

// Assigns the fields directly, not through the setters, so that loading writes nothing back and
// emits no signal.
void AppSettings::loadLibrarySettings()
{
    // Paths and bookmarks stay optional, so an absent one is kept apart from an empty text.
    m_libraryRootPath = m_defaults.stringValue(K::libraryRootPath);
    m_moviesFolderPath = m_defaults.stringValue(K::moviesFolderPath);
    m_seriesFolderPath = m_defaults.stringValue(K::seriesFolderPath);
    m_libraryBookmark = m_defaults.dataValue(K::libraryBookmark);
    m_moviesBookmark = m_defaults.dataValue(K::moviesBookmark);
    m_seriesBookmark = m_defaults.dataValue(K::seriesBookmark);
    m_scanOnLaunch = m_defaults.boolValue(K::scanOnLaunch);
    m_watchForChanges = m_defaults.boolValue(K::watchForChanges);
}

void AppSettings::loadMetadataSettings()
{
    m_autoFetchMetadata = m_defaults.boolValue(K::autoFetchMetadata);
    m_metadataLanguage = m_defaults.stringValue(K::metadataLanguage).value_or(QStringLiteral("fr-FR"));
    m_metadataRefreshDays = m_defaults.integerValue(K::metadataRefreshDays);
    m_renameAfterMatch = m_defaults.boolValue(K::renameAfterMatch);
    // The API keys come from the secret store, not from the preferences; an absent one is held as
    // the empty text.
    m_tmdbKey = SecretStore::get(TmdbAccount).value_or(QString());
    m_omdbKey = SecretStore::get(OmdbAccount).value_or(QString());
}

void AppSettings::loadDownloadSettings()
{
    // This key, like allowSeedingLayout and shareActivity below, has no entry in
    // registerDefaults(): when nothing is stored, the setting is whatever the store's reader gives
    // for a missing key.
    m_downloadStartDelay = m_defaults.integerValue(K::downloadStartDelay);
    m_clearPublicDownloads = m_defaults.boolValue(K::clearPublicDownloads);
    m_autoCleanupDays = m_defaults.integerValue(K::autoCleanupDays);
    m_transmissionPort = m_defaults.integerValue(K::transmissionPort);
    m_peerPort = m_defaults.integerValue(K::peerPort);
    m_allowSeedingLayout = m_defaults.boolValue(K::allowSeedingLayout);
    m_startEngineOnDemand = m_defaults.boolValue(K::startEngineOnDemand);
    m_scanAfterDownload = m_defaults.boolValue(K::scanAfterDownload);
    m_preferFrenchReleases = m_defaults.boolValue(K::preferFrenchReleases);
    m_maxSpeedProfile = m_defaults.boolValue(K::maxSpeedProfile);
    m_clearFinishedDownloads = m_defaults.boolValue(K::clearFinishedDownloads);
    m_seedBeforeClearing = m_defaults.boolValue(K::seedBeforeClearing);
    m_minimumResolution = m_defaults.integerValue(K::minimumResolution);
    m_trustedFriends = m_defaults.stringListValue(K::trustedFriends).value_or(QStringList());
    m_usualNetworks = textDictionary(m_defaults.dictionaryValue(K::usualNetworks));
    m_shareActivity = m_defaults.boolValue(K::shareActivity);
    m_reportCrashes = m_defaults.boolValue(K::reportCrashes);
    m_launchAtLogin = m_defaults.boolValue(K::launchAtLogin);
    // Read here and not changed afterwards, since there is no setter: another key in the
    // preferences takes effect at the next start.
    m_backendPublishableKey = m_defaults.stringValue(K::backendPublishableKey).value_or(BuiltInBackendKey);
}

void AppSettings::loadPlaybackSettings()
{
    m_playOnExternalDisplay = m_defaults.boolValue(K::playOnExternalDisplay);
    m_shareOnLocalNetwork = m_defaults.boolValue(K::shareOnLocalNetwork);
    m_preferredAudioLanguage = m_defaults.stringValue(K::preferredAudioLanguage).value_or(QStringLiteral("fr"));
    m_preferredSubtitleLanguage = m_defaults.stringValue(K::preferredSubtitleLanguage).value_or(QString());
    m_autoSubtitles = m_defaults.boolValue(K::autoSubtitles);
    // The correction is made in memory only; the stored number is not rewritten here.
    m_subtitleScale = correctedSubtitleScale(m_defaults.doubleValue(K::subtitleScale));
    m_watchedThreshold = m_defaults.doubleValue(K::watchedThreshold);
    m_resumeRewind = m_defaults.doubleValue(K::resumeRewind);
}

void AppSettings::loadAppearanceSettings()
{
    // Gives an absent text as the empty one, so that fromRawValue() is called either way and
    // value_or() settles the rest.
    const auto storedText = [this](const QString& key) { return m_defaults.stringValue(key).value_or(QString()); };
    // "comfortable" is also what any unknown text gives.
    m_posterDensity
        = EnumText::fromRawValue<PosterDensity>(storedText(K::posterDensity)).value_or(PosterDensity::comfortable);
    m_reduceEffects = m_defaults.boolValue(K::reduceEffects);
    m_autoHideSidebar = m_defaults.boolValue(K::autoHideSidebar);
    // AppThemes reads the theme from the same store by itself; setTheme() writes it under
    // K::theme, which has no entry in registerDefaults().
    m_theme = AppThemes::current(m_defaults);
    m_showProgressOnPosters = m_defaults.boolValue(K::showProgressOnPosters);
    m_defaultSort
        = EnumText::fromRawValue<LibrarySort>(storedText(K::defaultSort)).value_or(LibrarySort::titleAscending);
}

// Setting the value already held writes nothing and emits nothing. Otherwise the field and the
// preference both change before the signal, so a slot that reads either finds the new value. T
// needs == and a toJson() overload: a setting of a new type may need one added above.
template <typename T> void AppSettings::store(T& field, const T& value, const QString& key, Signal changed)
{
    if (field == value)
        return;
    field = value;
    m_defaults.setValue(key, toJson(value));
    // The signal is called through its member pointer; the inner parentheses are required because
    // a call binds tighter than ->*.
    Q_EMIT(this->*changed)();
}

// The field takes the new key and its signal goes out whether or not the save succeeds, so the
// running program uses the key at once; a failure is told through secretsError().
void AppSettings::storeSecret(QString& field, const QString& value, const QString& account, Signal changed)
{
    if (field == value)
        return;
    field = value;
    const Result<Done, SecretStoreError> saved = SecretStore::set(value, account);
    const QString error = saved ? QString() : saved.error().description();
    Q_EMIT(this->*changed)();
    // The signal goes out only when the text changes: a save that succeeds after a failed one
    // empties the text and signals once, and further successes are silent.
    if (error != m_secretsError) {
        m_secretsError = error;
        Q_EMIT secretsErrorChanged();
    }
}

// Computed from the key at each call, so it has no signal of its own: its property notifies with
// tmdbKeyChanged.
bool AppSettings::hasOwnTMDBKey() const
{
    return !SearchSources::isBlank(m_tmdbKey);
}
bool AppSettings::hasOMDbKey() const
{
    return !SearchSources::isBlank(m_omdbKey);
}

void AppSettings::setTmdbKey(const QString& value)
{
    storeSecret(m_tmdbKey, value, TmdbAccount, &AppSettings::tmdbKeyChanged);
}
void AppSettings::setOmdbKey(const QString& value)
{
    storeSecret(m_omdbKey, value, OmdbAccount, &AppSettings::omdbKeyChanged);
}

// The comparison store() makes is repeated here because store() does not tell whether anything
// changed, and without it choosing the same theme would redraw the icon.
void AppSettings::setTheme(AppTheme value)
{
    if (m_theme == value)
        return;
    store(m_theme, value, K::theme, &AppSettings::themeChanged);
    // Comes last, once the theme is saved and its listeners have been told.
    AppIconPainter::apply(value);
}

// clang-format off
void AppSettings::setScanOnLaunch(bool value) { store(m_scanOnLaunch, value, K::scanOnLaunch, &AppSettings::scanOnLaunchChanged); }
// Each of these setters must name the field, key and signal of one same setting. The compiler
// checks only the types, so a wrong key or signal would still build.
void AppSettings::setWatchForChanges(bool value) { store(m_watchForChanges, value, K::watchForChanges, &AppSettings::watchForChangesChanged); }
void AppSettings::setAutoFetchMetadata(bool value) { store(m_autoFetchMetadata, value, K::autoFetchMetadata, &AppSettings::autoFetchMetadataChanged); }
void AppSettings::setMetadataLanguage(const QString& value) { store(m_metadataLanguage, value, K::metadataLanguage, &AppSettings::metadataLanguageChanged); }
void AppSettings::setMetadataRefreshDays(qint64 value) { store(m_metadataRefreshDays, value, K::metadataRefreshDays, &AppSettings::metadataRefreshDaysChanged); }
void AppSettings::setRenameAfterMatch(bool value) { store(m_renameAfterMatch, value, K::renameAfterMatch, &AppSettings::renameAfterMatchChanged); }
void AppSettings::setPirateBayURL(const QString& value) { store(m_pirateBayURL, value, K::pirateBayURL, &AppSettings::pirateBayURLChanged); }
void AppSettings::setPublicIndexURL(const QString& value) { store(m_publicIndexURL, value, K::publicIndexURL, &AppSettings::publicIndexURLChanged); }
void AppSettings::setTorrentsCsvURL(const QString& value) { store(m_torrentsCsvURL, value, K::torrentsCsvURL, &AppSettings::torrentsCsvURLChanged); }
void AppSettings::setNyaaURL(const QString& value) { store(m_nyaaURL, value, K::nyaaURL, &AppSettings::nyaaURLChanged); }
void AppSettings::setPublicIndexSite(const QString& value) { store(m_publicIndexSite, value, K::publicIndexSite, &AppSettings::publicIndexSiteChanged); }
void AppSettings::setDownloadStartDelay(qint64 value) { store(m_downloadStartDelay, value, K::downloadStartDelay, &AppSettings::downloadStartDelayChanged); }
void AppSettings::setShareActivity(bool value) { store(m_shareActivity, value, K::shareActivity, &AppSettings::shareActivityChanged); }
void AppSettings::setPlayOnExternalDisplay(bool value) { store(m_playOnExternalDisplay, value, K::playOnExternalDisplay, &AppSettings::playOnExternalDisplayChanged); }
void AppSettings::setShareOnLocalNetwork(bool value) { store(m_shareOnLocalNetwork, value, K::shareOnLocalNetwork, &AppSettings::shareOnLocalNetworkChanged); }
void AppSettings::setPreferredAudioLanguage(const QString& value) { store(m_preferredAudioLanguage, value, K::preferredAudioLanguage, &AppSettings::preferredAudioLanguageChanged); }
void AppSettings::setPreferredSubtitleLanguage(const QString& value) { store(m_preferredSubtitleLanguage, value, K::preferredSubtitleLanguage, &AppSettings::preferredSubtitleLanguageChanged); }
void AppSettings::setAutoSubtitles(bool value) { store(m_autoSubtitles, value, K::autoSubtitles, &AppSettings::autoSubtitlesChanged); }
void AppSettings::setSubtitleScale(double value) { store(m_subtitleScale, value, K::subtitleScale, &AppSettings::subtitleScaleChanged); }
void AppSettings::setWatchedThreshold(double value) { store(m_watchedThreshold, value, K::watchedThreshold, &AppSettings::watchedThresholdChanged); }
void AppSettings::setResumeRewind(double value) { store(m_resumeRewind, value, K::resumeRewind, &AppSettings::resumeRewindChanged); }
void AppSettings::setTransmissionPort(qint64 value) { store(m_transmissionPort, value, K::transmissionPort, &AppSettings::transmissionPortChanged); }
void AppSettings::setAllowSeedingLayout(bool value) { store(m_allowSeedingLayout, value, K::allowSeedingLayout, &AppSettings::allowSeedingLayoutChanged); }
void AppSettings::setPeerPort(qint64 value) { store(m_peerPort, value, K::peerPort, &AppSettings::peerPortChanged); }
void AppSettings::setStartEngineOnDemand(bool value) { store(m_startEngineOnDemand, value, K::startEngineOnDemand, &AppSettings::startEngineOnDemandChanged); }
void AppSettings::setScanAfterDownload(bool value) { store(m_scanAfterDownload, value, K::scanAfterDownload, &AppSettings::scanAfterDownloadChanged); }
void AppSettings::setMaxSpeedProfile(bool value) { store(m_maxSpeedProfile, value, K::maxSpeedProfile, &AppSettings::maxSpeedProfileChanged); }
void AppSettings::setClearFinishedDownloads(bool value) { store(m_clearFinishedDownloads, value, K::clearFinishedDownloads, &AppSettings::clearFinishedDownloadsChanged); }
void AppSettings::setSeedBeforeClearing(bool value) { store(m_seedBeforeClearing, value, K::seedBeforeClearing, &AppSettings::seedBeforeClearingChanged); }
void AppSettings::setAutoCleanupDays(qint64 value) { store(m_autoCleanupDays, value, K::autoCleanupDays, &AppSettings::autoCleanupDaysChanged); }
// The list is replaced whole: to add one friend, take trustedFriends(), change that copy and set
// it back.
void AppSettings::setTrustedFriends(const QStringList& value) { store(m_trustedFriends, value, K::trustedFriends, &AppSettings::trustedFriendsChanged); }
// Compared and written whole, as one JSON object: a change of one entry rewrites them all.
void AppSettings::setUsualNetworks(const StringMap& value) { store(m_usualNetworks, value, K::usualNetworks, &AppSettings::usualNetworksChanged); }
void AppSettings::setReportCrashes(bool value) { store(m_reportCrashes, value, K::reportCrashes, &AppSettings::reportCrashesChanged); }
// Stores and signals only; nothing in this setter touches the system's login items.
void AppSettings::setLaunchAtLogin(bool value) { store(m_launchAtLogin, value, K::launchAtLogin, &AppSettings::launchAtLoginChanged); }
void AppSettings::setClearPublicDownloads(bool value) { store(m_clearPublicDownloads, value, K::clearPublicDownloads, &AppSettings::clearPublicDownloadsChanged); }
void AppSettings::setPreferFrenchReleases(bool value) { store(m_preferFrenchReleases, value, K::preferFrenchReleases, &AppSettings::preferFrenchReleasesChanged); }
void AppSettings::setMinimumResolution(qint64 value) { store(m_minimumResolution, value, K::minimumResolution, &AppSettings::minimumResolutionChanged); }
// T is an enum here, so the constrained toJson() writes its text, such as "comfortable".
void AppSettings::setPosterDensity(PosterDensity value) { store(m_posterDensity, value, K::posterDensity, &AppSettings::posterDensityChanged); }
void AppSettings::setReduceEffects(bool value) { store(m_reduceEffects, value, K::reduceEffects, &AppSettings::reduceEffectsChanged); }
void AppSettings::setAutoHideSidebar(bool value) { store(m_autoHideSidebar, value, K::autoHideSidebar, &AppSettings::autoHideSidebarChanged); }
void AppSettings::setShowProgressOnPosters(bool value) { store(m_showProgressOnPosters, value, K::showProgressOnPosters, &AppSettings::showProgressOnPostersChanged); }
void AppSettings::setDefaultSort(LibrarySort value) { store(m_defaultSort, value, K::defaultSort, &AppSettings::defaultSortChanged); }
// clang-format on
