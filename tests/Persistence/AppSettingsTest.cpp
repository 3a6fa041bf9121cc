#include "Persistence/AppSettings.h"

#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <QGuiApplication>
#include <QIcon>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using StringMap = AppSettings::StringMap;

/// A sandboxed preferences store that can be reopened, as at the next launch.
class SettingsTest : public ::testing::Test
{
protected:
    std::unique_ptr<UserDefaults> openStore() { return std::make_unique<UserDefaults>(); }

    /// Settings over a store that holds `stored` before the launch.
    std::unique_ptr<AppSettings> launch(const QJsonObject& stored = {})
    {
        m_store = openStore();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            m_store->setValue(it.key(), it.value());
        return std::make_unique<AppSettings>(*m_store);
    }

    TestSandbox m_sandbox;
    std::unique_ptr<UserDefaults> m_store;
};

struct DefaultRow
{
    const char* property;
    QString key;
    QVariant expected;
    QJsonValue registered; ///< Null when the key has no registered value
};

void PrintTo(const DefaultRow& row, std::ostream* out)
{
    *out << row.key.toStdString();
}

QVariant integer(qint64 value)
{
    return QVariant::fromValue(value);
}

const DefaultRow DefaultRows[] = {
    { "scanOnLaunch", "library.scanOnLaunch", true, true },
    { "watchForChanges", "library.watchChanges", true, true },
    { "autoFetchMetadata", "metadata.autoFetch", true, true },
    { "metadataLanguage", "metadata.language", QString("fr-FR"), "fr-FR" },
    { "metadataRefreshDays", "metadata.refreshDays", integer(30), 30 },
    { "renameAfterMatch", "metadata.renameFiles", false, false },
    { "pirateBayURL", "downloads.pirateBayURL", QString("https://apibay.org"), QJsonValue() },
    { "publicIndexURL", "downloads.publicIndexURL", QString(""), QJsonValue() },
    { "torrentsCsvURL", "downloads.torrentsCsvURL", QString("https://torrents-csv.com"), QJsonValue() },
    { "nyaaURL", "downloads.nyaaURL", QString("https://nyaa.si"), QJsonValue() },
    { "publicIndexSite", "downloads.publicIndexSite", QString("all"), QJsonValue() },
    { "downloadStartDelay", "downloads.startDelay", integer(0), QJsonValue() },
    { "clearPublicDownloads", "downloads.clearPublic", true, true },
    { "autoCleanupDays", "downloads.cleanupDays", integer(0), 0 },
    { "transmissionPort", "downloads.transmissionPort", integer(9098), 9098 },
    { "peerPort", "downloads.peerPort", integer(51402), 51402 },
    { "allowSeedingLayout", "downloads.seedingLayout", false, QJsonValue() },
    { "startEngineOnDemand", "downloads.autostart", true, true },
    { "scanAfterDownload", "downloads.scanAfterDownload", true, true },
    { "preferFrenchReleases", "downloads.preferFrench", false, false },
    { "maxSpeedProfile", "downloads.maxSpeed", true, true },
    { "clearFinishedDownloads", "downloads.clearFinished", true, true },
    { "seedBeforeClearing", "downloads.seedBeforeClearing", true, true },
    { "minimumResolution", "downloads.minResolution", integer(0), 0 },
    { "playOnExternalDisplay", "playback.externalDisplay", true, true },
    { "preferredAudioLanguage", "playback.audioLanguage", QString("fr"), "fr" },
    { "preferredSubtitleLanguage", "playback.subtitleLanguage", QString(""), "" },
    { "autoSubtitles", "playback.autoSubtitles", true, true },
    { "subtitleScale", "playback.subtitleScale", 1.0, 1.0 },
    { "watchedThreshold", "playback.watchedThreshold", 0.92, 0.92 },
    { "resumeRewind", "playback.resumeRewind", 8.0, 8.0 },
    { "posterDensity", "appearance.density", QVariant::fromValue(AppSettings::PosterDensity::comfortable),
        "comfortable" },
    { "reduceEffects", "appearance.reduceEffects", false, false },
    { "autoHideSidebar", "appearance.autoHideSidebar", true, true },
    { "theme", "appearance.theme", QVariant::fromValue(AppTheme::violet), QJsonValue() },
    { "showProgressOnPosters", "appearance.posterProgress", true, true },
    { "defaultSort", "appearance.defaultSort", QVariant::fromValue(AppSettings::LibrarySort::titleAscending),
        "titleAscending" },
    { "launchAtLogin", "app.launchAtLogin", false, false },
    { "reportCrashes", "app.reportCrashes", true, true },
    { "shareActivity", "account.shareActivity", false, QJsonValue() },
    { "shareOnLocalNetwork", "remote.shareOnLocalNetwork", false, QJsonValue() },
    { "trustedFriends", "shared.trustedFriends", QStringList(), QJsonArray() },
    { "usualNetworks", "shared.usualNetworks", QVariant::fromValue(StringMap()), QJsonObject() },
    { "libraryRootPath", "library.rootPath", QString(), QJsonValue() },
    { "moviesFolderPath", "library.moviesPath", QString(), QJsonValue() },
    { "seriesFolderPath", "library.seriesPath", QString(), QJsonValue() },
    { "libraryBookmark", "library.bookmark", QByteArray(), QJsonValue() },
    { "moviesBookmark", "library.moviesBookmark", QByteArray(), QJsonValue() },
    { "seriesBookmark", "library.seriesBookmark", QByteArray(), QJsonValue() },
    { "frenchTrackers", "downloads.frenchTrackers", QVariant(), QJsonValue() },
};

class SettingsDefaults : public SettingsTest, public ::testing::WithParamInterface<DefaultRow>
{
};

TEST_P(SettingsDefaults, FirstStartGivesTheDefaultAndWritesNothing)
{
    const DefaultRow& row = GetParam();
    const auto settings = launch();

    const QVariant value = settings->property(row.property);
    ASSERT_TRUE(value.isValid()) << "no property " << row.property;
    if (row.expected.isValid()) {
        EXPECT_EQ(value, row.expected) << value.toString().toStdString();
    }

    const auto reopened = openStore();
    EXPECT_FALSE(reopened->contains(row.key));
}

TEST_P(SettingsDefaults, RegistrationLayerHoldsExactlyTheRegisteredKeys)
{
    const DefaultRow& row = GetParam();
    const auto settings = launch();

    const std::optional<QString> text = m_store->stringValue(row.key);
    const std::optional<QStringList> list = m_store->stringListValue(row.key);
    const std::optional<QJsonObject> dictionary = m_store->dictionaryValue(row.key);
    const bool numberOrFlag = m_store->boolValue(row.key) || m_store->doubleValue(row.key) != 0;
    const bool anyRegistered = text || list || dictionary || numberOrFlag;
    if (row.registered.isNull()) {
        EXPECT_FALSE(anyRegistered);
    } else if (row.registered.isBool()) {
        EXPECT_EQ(m_store->boolValue(row.key), row.registered.toBool());
    } else if (row.registered.isString()) {
        EXPECT_EQ(text, row.registered.toString());
    } else if (row.registered.isArray()) {
        EXPECT_EQ(list, QStringList());
    } else if (row.registered.isObject()) {
        EXPECT_EQ(dictionary, QJsonObject());
    } else {
        EXPECT_DOUBLE_EQ(m_store->doubleValue(row.key), row.registered.toDouble());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKey, SettingsDefaults, ::testing::ValuesIn(DefaultRows),
    [](const auto& info) { return std::string(info.param.property); });

TEST_F(SettingsTest, ThirtyThreeKeysAreRegistered)
{
    qsizetype registered = 0;
    for (const DefaultRow& row : DefaultRows)
        registered += row.registered.isNull() ? 0 : 1;
    EXPECT_EQ(registered, 33);
}

struct WrongKindRow
{
    const char* name;
    QString key;
    QJsonValue stored;
    const char* property;
    QVariant expected;
};

void PrintTo(const WrongKindRow& row, std::ostream* out)
{
    *out << row.name;
}

const double Infinity = std::numeric_limits<double>::infinity();

const WrongKindRow WrongKindRows[] = {
    { "FlagFromUnknownText", "library.scanOnLaunch", "peut-être", "scanOnLaunch", true },
    { "FlagFromZero", "library.scanOnLaunch", 0, "scanOnLaunch", false },
    { "FlagFromList", "downloads.preferFrench", QJsonArray { 1 }, "preferFrenchReleases", false },
    { "IntegerFromText", "metadata.refreshDays", "abc", "metadataRefreshDays", integer(30) },
    { "IntegerFromFraction", "metadata.refreshDays", 7.9, "metadataRefreshDays", integer(7) },
    { "IntegerFromNumericText", "downloads.peerPort", "6000", "peerPort", integer(6000) },
    { "TextFromNumber", "metadata.language", 42, "metadataLanguage", QString("fr-FR") },
    { "AddressFromFlag", "downloads.pirateBayURL", true, "pirateBayURL", QString("https://apibay.org") },
    { "ListWithANumber", "shared.trustedFriends", QJsonArray { "lea", 1 }, "trustedFriends", QStringList() },
    { "ListFromText", "shared.trustedFriends", "lea", "trustedFriends", QStringList() },
    { "DictionaryWithANumber", "shared.usualNetworks", QJsonObject { { "a", "Maison" }, { "b", 1 } }, "usualNetworks",
        QVariant::fromValue(StringMap()) },
    { "DictionaryOfTexts", "shared.usualNetworks", QJsonObject { { "a", "Maison" } }, "usualNetworks",
        QVariant::fromValue(StringMap { { "a", "Maison" } }) },
    { "DensityUnknown", "appearance.density", "huge", "posterDensity",
        QVariant::fromValue(AppSettings::PosterDensity::comfortable) },
    { "DensityLarge", "appearance.density", "large", "posterDensity",
        QVariant::fromValue(AppSettings::PosterDensity::large) },
    { "SortKnown", "appearance.defaultSort", "yearAscending", "defaultSort",
        QVariant::fromValue(AppSettings::LibrarySort::yearAscending) },
    { "SortMisspelt", "appearance.defaultSort", "yearAsc", "defaultSort",
        QVariant::fromValue(AppSettings::LibrarySort::titleAscending) },
    { "SortScoped", "appearance.defaultSort", "LibrarySort::yearAscending", "defaultSort",
        QVariant::fromValue(AppSettings::LibrarySort::titleAscending) },
    { "ThemeUnknown", "appearance.theme", "noir", "theme", QVariant::fromValue(AppTheme::violet) },
    { "ThemeKnown", "appearance.theme", "emeraude", "theme", QVariant::fromValue(AppTheme::emeraude) },
    { "ThemeFromNumber", "appearance.theme", 2, "theme", QVariant::fromValue(AppTheme::violet) },
    { "PathFromNumber", "library.moviesPath", 12, "moviesFolderPath", QString() },
    { "ScaleZero", "playback.subtitleScale", 0, "subtitleScale", 1.0 },
    { "ScaleNegative", "playback.subtitleScale", -1, "subtitleScale", 1.0 },
    { "ScaleInfinite", "playback.subtitleScale", Infinity, "subtitleScale", 1.0 },
    { "ScaleNotANumber", "playback.subtitleScale", std::nan(""), "subtitleScale", 1.0 },
    { "ScaleText", "playback.subtitleScale", "grand", "subtitleScale", 1.0 },
    { "ScaleTooSmall", "playback.subtitleScale", 0.2, "subtitleScale", 0.5 },
    { "ScaleTooLarge", "playback.subtitleScale", 3.0, "subtitleScale", 2.5 },
    { "ScaleInRange", "playback.subtitleScale", 1.7, "subtitleScale", 1.7 },
    { "ThresholdUnchecked", "playback.watchedThreshold", 4.0, "watchedThreshold", 4.0 },
    { "RenamingChosenEarlier", "metadata.renameFiles", true, "renameAfterMatch", true },
};

class SettingsWrongKinds : public SettingsTest, public ::testing::WithParamInterface<WrongKindRow>
{
};

TEST_P(SettingsWrongKinds, LoadFallsBackOrConverts)
{
    const WrongKindRow& row = GetParam();
    const auto settings = launch({ { row.key, row.stored } });

    EXPECT_EQ(settings->property(row.property), row.expected);
}

TEST_P(SettingsWrongKinds, LoadWritesNothingBack)
{
    const WrongKindRow& row = GetParam();
    const auto settings = launch({ { row.key, row.stored } });

    const auto reopened = openStore();
    if (row.stored.isDouble() && !std::isfinite(row.stored.toDouble()))
        return; // JSON has no infinity: the file holds null, which reads as nothing
    EXPECT_TRUE(reopened->contains(row.key));
}

INSTANTIATE_TEST_SUITE_P(StoredValues, SettingsWrongKinds, ::testing::ValuesIn(WrongKindRows),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ChangesSurviveARestart)
{
    {
        const auto settings = launch();
        settings->setScanOnLaunch(false);
        settings->setMetadataRefreshDays(12);
        settings->setResumeRewind(3.5);
        settings->setMetadataLanguage(QStringLiteral("en-US"));
        settings->setTrustedFriends({ QStringLiteral("lea"), QStringLiteral("tom") });
        settings->setUsualNetworks({ { QStringLiteral("ssid:Maison"), QStringLiteral("Maison") } });
        settings->setPosterDensity(AppSettings::PosterDensity::large);
        settings->setDefaultSort(AppSettings::LibrarySort::runtimeDescending);
        settings->setSubtitleScale(3.0);
        EXPECT_EQ(settings->subtitleScale(), 3.0); // no range check at run time
    }
    const auto settings = launch();

    EXPECT_FALSE(settings->scanOnLaunch());
    EXPECT_EQ(settings->metadataRefreshDays(), 12);
    EXPECT_EQ(settings->resumeRewind(), 3.5);
    EXPECT_EQ(settings->metadataLanguage(), "en-US");
    EXPECT_EQ(settings->trustedFriends(), QStringList({ "lea", "tom" }));
    EXPECT_EQ(settings->usualNetworks(), StringMap({ { "ssid:Maison", "Maison" } }));
    EXPECT_EQ(settings->posterDensity(), AppSettings::PosterDensity::large);
    EXPECT_EQ(settings->defaultSort(), AppSettings::LibrarySort::runtimeDescending);
    EXPECT_EQ(settings->subtitleScale(), 2.5); // corrected at the next load
    EXPECT_EQ(m_store->doubleValue(QStringLiteral("playback.subtitleScale")), 3.0);
    EXPECT_EQ(m_store->stringValue(QStringLiteral("appearance.defaultSort")), "runtimeDescending");
}

TEST_F(SettingsTest, ChangeNotifiesOnceAndOnlyOnRealChange)
{
    const auto settings = launch();
    QSignalSpy portChanged(settings.get(), &AppSettings::transmissionPortChanged);
    QSignalSpy languageChanged(settings.get(), &AppSettings::metadataLanguageChanged);

    settings->setTransmissionPort(9098);
    settings->setProperty("transmissionPort", QVariant::fromValue<qint64>(9100));
    settings->setMetadataLanguage(QStringLiteral("fr-FR"));

    EXPECT_EQ(portChanged.count(), 1);
    EXPECT_EQ(languageChanged.count(), 0);
    EXPECT_EQ(m_store->integerValue(QStringLiteral("downloads.transmissionPort")), 9100);
    EXPECT_FALSE(m_store->contains(QStringLiteral("metadata.language")));
}

TEST_F(SettingsTest, ApiKeysLiveInTheCredentialsFileNotInThePreferences)
{
    {
        const auto settings = launch();
        QSignalSpy changed(settings.get(), &AppSettings::tmdbKeyChanged);
        settings->setTmdbKey(QStringLiteral("clé-tmdb"));
        settings->setOmdbKey(QStringLiteral("omdb-1"));
        EXPECT_EQ(changed.count(), 1);
        EXPECT_TRUE(settings->secretsError().isEmpty());
    }
    EXPECT_EQ(SecretStore::get(QStringLiteral("tmdb")), "clé-tmdb");
    const auto settings = launch();
    EXPECT_EQ(settings->tmdbKey(), "clé-tmdb");
    EXPECT_EQ(settings->omdbKey(), "omdb-1");
    EXPECT_FALSE(m_store->contains(QStringLiteral("tmdb")));

    settings->setOmdbKey(QString());
    EXPECT_EQ(SecretStore::get(QStringLiteral("omdb")), std::nullopt);
}

TEST_F(SettingsTest, OwnKeyTestTrimsSpacesAndTabsOnly)
{
    const auto settings = launch();
    const std::pair<QString, bool> cases[]
        = { { "", false }, { "   ", false }, { " \t ", false }, { "\n", true }, { " k ", true } };
    for (const auto& [key, expected] : cases) {
        settings->setTmdbKey(key);
        settings->setOmdbKey(key);
        EXPECT_EQ(settings->hasOwnTMDBKey(), expected) << key.toStdString();
        EXPECT_EQ(settings->hasOMDbKey(), expected) << key.toStdString();
    }
}

TEST_F(SettingsTest, KeychainMigrationIsRecordedOnce)
{
    const auto settings = launch();
    EXPECT_TRUE(openStore()->boolValue(QStringLiteral("secrets.migratedFromKeychain")));
    EXPECT_FALSE(QFile::exists(SecretStore::filePath())); // nothing to copy on this system
}

TEST_F(SettingsTest, ThemeChangeRepaintsTheIconButLaunchDoesNot)
{
    QGuiApplication::setWindowIcon(QIcon());
    const auto settings = launch({ { "appearance.theme", "cyan" } });
    EXPECT_TRUE(QGuiApplication::windowIcon().isNull());

    QSignalSpy changed(settings.get(), &AppSettings::themeChanged);
    settings->setTheme(AppTheme::rouge);

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_store->stringValue(QStringLiteral("appearance.theme")), "rouge");
    EXPECT_EQ(AppThemes::current(*m_store), AppTheme::rouge);
    ASSERT_FALSE(QGuiApplication::windowIcon().isNull());
    // The play triangle, at the centre of the icon, is drawn in the accent colour.
    const QImage icon = QGuiApplication::windowIcon().pixmap(512, 512).toImage();
    const QColor centre = icon.pixelColor(icon.width() / 2, icon.height() / 2);
    EXPECT_EQ(centre.rgb(), AppThemes::accent(AppTheme::rouge).rgb());
    const qint64 painted = QGuiApplication::windowIcon().cacheKey();

    settings->setTheme(AppTheme::rouge);
    EXPECT_EQ(QGuiApplication::windowIcon().cacheKey(), painted);
    QGuiApplication::setWindowIcon(QIcon());
}

TEST_F(SettingsTest, BackendKeyIsASettingWithTheBuiltInDefault)
{
    const auto builtIn = launch()->backendPublishableKey();
    EXPECT_EQ(builtIn.size(), 46);
    EXPECT_TRUE(builtIn.startsWith(QStringLiteral("sb_publishable_")));

    const auto settings = launch({ { "account.publishableKey", "sb_publishable_autre" } });
    EXPECT_EQ(settings->backendPublishableKey(), "sb_publishable_autre");
}

} // namespace
