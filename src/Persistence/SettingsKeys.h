/*
 * Gives each preference one constant, so that the code writing a setting and the code reading it
 * use the same text. The quoted text is what identifies a stored value: a constant can be renamed
 * freely, but with a changed text the value saved under the old one is no longer found. Two
 * constants with equal texts would share one value, so a new key needs a text not used below.
 * SecretStore.cpp declares its own migration key under the prefix "secrets.", which is not used
 * here.
 */
#pragma once

#include <QString>

/// The preference keys of the settings, grouped by area.
namespace SettingsKeys {

// `inline` gives the whole program one object per key, however many sources include this header;
// QStringLiteral builds the text's data at compile time, without an allocation at startup.
inline const QString libraryRootPath = QStringLiteral("library.rootPath");
inline const QString moviesFolderPath = QStringLiteral("library.moviesPath");
inline const QString seriesFolderPath = QStringLiteral("library.seriesPath");
// Path and bookmark are separate entries for the root, the movies and the series: writing one
// leaves the other as it was, so code that changes a folder has both to consider.
inline const QString libraryBookmark = QStringLiteral("library.bookmark");
inline const QString moviesBookmark = QStringLiteral("library.moviesBookmark");
inline const QString seriesBookmark = QStringLiteral("library.seriesBookmark");
inline const QString scanOnLaunch = QStringLiteral("library.scanOnLaunch");
inline const QString watchForChanges = QStringLiteral("library.watchChanges");

inline const QString autoFetchMetadata = QStringLiteral("metadata.autoFetch");
inline const QString metadataLanguage = QStringLiteral("metadata.language");
inline const QString metadataRefreshDays = QStringLiteral("metadata.refreshDays");
inline const QString renameAfterMatch = QStringLiteral("metadata.renameFiles");

inline const QString frenchTrackers = QStringLiteral("downloads.frenchTrackers");
// "legacy" stands only in the C++ names of this constant and the next; the stored texts lack it,
// so a search in saved preferences must use the quoted form.
inline const QString legacyTorrent9URL = QStringLiteral("downloads.torrent9URL");
inline const QString legacyOxTorrentURL = QStringLiteral("downloads.oxtorrentURL");
inline const QString pirateBayURL = QStringLiteral("downloads.pirateBayURL");
inline const QString torrentsCsvURL = QStringLiteral("downloads.torrentsCsvURL");
inline const QString nyaaURL = QStringLiteral("downloads.nyaaURL");
inline const QString publicIndexURL = QStringLiteral("downloads.publicIndexURL");
inline const QString publicIndexSite = QStringLiteral("downloads.publicIndexSite");
inline const QString downloadStartDelay = QStringLiteral("downloads.startDelay");
inline const QString clearPublicDownloads = QStringLiteral("downloads.clearPublic");
inline const QString autoCleanupDays = QStringLiteral("downloads.cleanupDays");
inline const QString transmissionPort = QStringLiteral("downloads.transmissionPort");
inline const QString peerPort = QStringLiteral("downloads.peerPort");
inline const QString allowSeedingLayout = QStringLiteral("downloads.seedingLayout");
inline const QString startEngineOnDemand = QStringLiteral("downloads.autostart");
inline const QString scanAfterDownload = QStringLiteral("downloads.scanAfterDownload");
inline const QString preferFrenchReleases = QStringLiteral("downloads.preferFrench");
inline const QString maxSpeedProfile = QStringLiteral("downloads.maxSpeed");
// A different entry from "downloads.clearPublic" above: a value saved under one is not seen
// through the other.
inline const QString clearFinishedDownloads = QStringLiteral("downloads.clearFinished");
inline const QString seedBeforeClearing = QStringLiteral("downloads.seedBeforeClearing");
inline const QString minimumResolution = QStringLiteral("downloads.minResolution");

inline const QString playOnExternalDisplay = QStringLiteral("playback.externalDisplay");
inline const QString preferredAudioLanguage = QStringLiteral("playback.audioLanguage");
inline const QString preferredSubtitleLanguage = QStringLiteral("playback.subtitleLanguage");
inline const QString autoSubtitles = QStringLiteral("playback.autoSubtitles");
inline const QString subtitleScale = QStringLiteral("playback.subtitleScale");
// A key carries no unit, range or default. Whoever reads this one, the scale above or the rewind
// below must agree on them with whoever writes it.
inline const QString watchedThreshold = QStringLiteral("playback.watchedThreshold");
inline const QString resumeRewind = QStringLiteral("playback.resumeRewind");

inline const QString posterDensity = QStringLiteral("appearance.density");
inline const QString reduceEffects = QStringLiteral("appearance.reduceEffects");
inline const QString autoHideSidebar = QStringLiteral("appearance.autoHideSidebar");
inline const QString theme = QStringLiteral("appearance.theme");
inline const QString showProgressOnPosters = QStringLiteral("appearance.posterProgress");
inline const QString defaultSort = QStringLiteral("appearance.defaultSort");

// From here on the prefix changes within the block (app, account, remote, shared), so the text and
// not the position tells a key's area.
inline const QString launchAtLogin = QStringLiteral("app.launchAtLogin");
inline const QString reportCrashes = QStringLiteral("app.reportCrashes");
inline const QString shareActivity = QStringLiteral("account.shareActivity");
/// Someone has been signed in on this computer: the wizard greets a returning user, not a newcomer.
inline const QString signedInHere = QStringLiteral("account.signedInHere");
// Only the name under which the value is kept, not the value itself.
inline const QString backendPublishableKey = QStringLiteral("account.publishableKey");
inline const QString shareOnLocalNetwork = QStringLiteral("remote.shareOnLocalNetwork");
inline const QString trustedFriends = QStringLiteral("shared.trustedFriends");
inline const QString usualNetworks = QStringLiteral("shared.usualNetworks");

} // namespace SettingsKeys
