#pragma once
// What a bench of the whole program writes before it starts: library folders of its own, no scan, no
// identification, no release source, and every address the program could reach a closed port on
// loopback, so that nothing but the measured work runs and nothing leaves the machine.
#include "App/MetadataAddresses.h"
#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/SocialService.h"

#include <QDir>
#include <QJsonDocument>
#include <QUrl>

namespace OfflinePreferences {

inline const QString Nowhere = QStringLiteral("http://127.0.0.1:9");

/// The films and series folders under `root`/Bibliothèque, made, and the program kept offline.
inline void write(const QString& root)
{
    UserDefaults defaults;
    AppSettings settings(defaults);
    const QString films = root + QStringLiteral("/Bibliothèque/Films");
    const QString series = root + QStringLiteral("/Bibliothèque/Séries");
    QDir().mkpath(films);
    QDir().mkpath(series);
    settings.setMoviesFolder(QUrl::fromLocalFile(films));
    settings.setSeriesFolder(QUrl::fromLocalFile(series));
    settings.setScanOnLaunch(false);
    settings.setWatchForChanges(false);
    settings.setAutoFetchMetadata(false);
    settings.setFrenchTrackers({});
    settings.setPirateBayURL(QStringLiteral(" ")); // a blank address turns a release source off
    settings.setTorrentsCsvURL(QStringLiteral(" "));
    settings.setNyaaURL(QStringLiteral(" "));
    for (const MetadataAddresses::Replacement& replacement : { MetadataAddresses::TmdbApi,
             MetadataAddresses::TmdbImages, MetadataAddresses::OmdbApi, MetadataAddresses::OpenSubtitlesSearch })
        defaults.setValue(replacement.preference, Nowhere);
    defaults.setValue(QStringLiteral("account.url"), Nowhere);
}

/// A user who signed in and chose a handle on an earlier run: the window opens on the library, not
/// on the first run's account steps. The server is unreachable; the local copies stand. False when
/// the session could not be stored.
[[nodiscard]] inline bool signIn()
{
    UserDefaults defaults;
    const AccountSession session { QStringLiteral("acces-banc"), QStringLiteral("renouvellement-banc"),
        QDateTime::currentDateTimeUtc().addYears(1), QStringLiteral("utilisateur-banc"),
        QStringLiteral("anne@exemple.fr") };
    if (!SecretStore::set(QString::fromUtf8(AccountService::encoded(session)), AccountService::SessionSecret))
        return false;
    const VimboProfile profile { session.userID, QStringLiteral("anne") };
    defaults.setData(SocialService::CacheKey, QJsonDocument(profile.toJson()).toJson(QJsonDocument::Compact));
    return true;
}

} // namespace OfflinePreferences
