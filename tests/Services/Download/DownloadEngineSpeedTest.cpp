// The speed profile and the session values, over a fake daemon endpoint: the profile turns peer
// discovery on, so it is never sent to a real daemon here.
#include "FakeEngineFixture.h"
#include "LogCapture.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"

using DownloadEngineSpeed = FakeEngineFixture;

TEST_F(DownloadEngineSpeed, TheProfileSendsItsSixteenValuesAtStart)
{
    // The settings are callables, and this one must be replaced before startEngine(), because the
    // profile goes out during the start.
    m_settings.maxSpeedProfile = [] { return true; };
    // Port 80 is not passed on: the expected message below carries 51402 as its peer-port.
    m_settings.peerPort = [] { return 80; };
    LogCapture log;

    ASSERT_TRUE(startEngine());

    const QList<FakeTransmission::Call> sets = m_fake.calls("session-set");
    // The sixteen values travel in one call. The assertion stops the test here if there is none,
    // since sets[0] is read next.
    ASSERT_EQ(sets.size(), 1);
    // Two cache sizes are accepted, so the one actually sent is read back and reused in the
    // expected object and in the log line.
    const int cache = sets[0].arguments.value("cache-size-mb").toInt();
    EXPECT_TRUE(cache == 64 || cache == 256) << cache;
    const QJsonObject expected { { "speed-limit-down-enabled", false }, { "speed-limit-up-enabled", false },
        { "download-queue-size", 16 }, { "queue-stalled-minutes", 10 }, { "peer-limit-global", 800 },
        { "peer-limit-per-torrent", 200 }, { "cache-size-mb", cache }, { "dht-enabled", true }, { "pex-enabled", true },
        { "lpd-enabled", true }, { "utp-enabled", true }, { "encryption", "preferred" }, { "seedRatioLimited", false },
        { "peer-port", 51402 }, { "peer-port-random-on-start", false }, { "port-forwarding-enabled", true } };
    // Whole objects are compared, so an extra key fails the test just as a missing or different
    // one does.
    EXPECT_EQ(sets[0].arguments, expected);
    EXPECT_TRUE(log.contains(QStringLiteral("Profil appliqué (cache %1 Mo, 200 pairs par torrent)").arg(cache)));
}

TEST_F(DownloadEngineSpeed, WithoutTheProfileNothingIsSet)
{
    ASSERT_TRUE(startEngine());

    EXPECT_TRUE(m_fake.calls("session-set").isEmpty());
}

// One request and its outcome: `sent` is both what the daemon must receive and what the engine
// must report afterwards. Zero or less means no limit, so -5 goes out as 0 with the switch off,
// while 500 goes out unchanged with it on.
struct LimitCase
{
    const char* name;
    int asked;
    int sent;
    bool enabled;
};

class DownloadEngineLimits : public FakeEngineFixture, public testing::WithParamInterface<LimitCase>
{
};

TEST_P(DownloadEngineLimits, AreSentClampedAndReadBack)
{
    ASSERT_TRUE(startEngine());

    QCoro::waitFor(m_engine->setDownloadLimit(GetParam().asked));
    QCoro::waitFor(m_engine->setUploadLimit(GetParam().asked));

    // Starting without the profile sends no session-set, so the two calls are the setters' own, in
    // the order they were made: download first, then upload.
    const QList<FakeTransmission::Call> sets = m_fake.calls("session-set");
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0].arguments,
        (QJsonObject { { "speed-limit-down", GetParam().sent }, { "speed-limit-down-enabled", GetParam().enabled } }));
    EXPECT_EQ(sets[1].arguments,
        (QJsonObject { { "speed-limit-up", GetParam().sent }, { "speed-limit-up-enabled", GetParam().enabled } }));
    EXPECT_EQ(m_engine->downloadLimitKBps(), GetParam().sent);
    EXPECT_EQ(m_engine->uploadLimitKBps(), GetParam().sent);
}

// The last argument names each test after its case. GoogleTest requires these names to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, DownloadEngineLimits,
    testing::Values(
        LimitCase { "None", 0, 0, false }, LimitCase { "Negative", -5, 0, false }, LimitCase { "Set", 500, 500, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadEngineSpeed, SessionValuesShowStoredLimitsAndDefaultTheRatio)
{
    // The daemon's session is filled before the start, so that the engine finds these values when
    // it first reads it.
    m_fake.session.insert("speed-limit-down", 300);
    m_fake.session.insert("speed-limit-down-enabled", false);
    ASSERT_TRUE(startEngine());

    EXPECT_EQ(m_engine->downloadLimitKBps(), 300); // switched off, still kept
    EXPECT_FALSE(m_engine->downloadLimitOn());
    EXPECT_DOUBLE_EQ(m_engine->seedRatioLimit(), 2.0);
    EXPECT_FALSE(m_engine->seedRatioEnabled());

    // A failed read must give its error text without wiping what was known: the limit is still 300
    // afterwards.
    m_fake.fail("session-get", "session indisponible");
    QCoro::waitFor(m_engine->refreshSession());
    EXPECT_EQ(m_engine->lastErrorText(), "session indisponible");
    EXPECT_EQ(m_engine->downloadLimitKBps(), 300);
}

TEST(DownloadEngineUserSettings, GiveTheProfileTheStartDelayAndTheClearing)
{
    TestSandbox sandbox;
    UserDefaults defaults;
    AppSettings appSettings(defaults);
    // Built once and never rebuilt: the later checks go through this same object, which shows that
    // its callables read the settings at each call.
    const DownloadEngineSettings settings = DownloadEngineSettings::following(appSettings);
    EXPECT_TRUE(settings.maxSpeedProfile());
    EXPECT_EQ(settings.downloadStartDelay(), 0);

    appSettings.setMaxSpeedProfile(false);
    appSettings.setDownloadStartDelay(15);

    EXPECT_FALSE(settings.maxSpeedProfile());
    EXPECT_EQ(settings.downloadStartDelay(), 15);
    EXPECT_EQ(settings.clearing(), ClearingRule::Settings());

    appSettings.setSeedBeforeClearing(false);
    appSettings.setClearPublicDownloads(false);
    // Two setters were called, so two of the three values turn false and the first stays true.
    EXPECT_EQ(settings.clearing(), (ClearingRule::Settings { true, false, false }));
}

// The profile lifts limits the daemon applied: their values stay stored, switched off.
struct ProfileCase
{
    const char* name;
    bool profile;
    bool on; ///< the limits in force after the start
};

class DownloadEngineProfileLimits : public FakeEngineFixture, public testing::WithParamInterface<ProfileCase>
{
};

TEST_P(DownloadEngineProfileLimits, LeaveTheStoredValuesAndTellWhetherTheyApply)
{
    // Both limits start switched on. The profile sends only the two "enabled" switches as false,
    // not the speeds, so 300 and 40 survive in both cases and only the switches differ.
    m_fake.session.insert("speed-limit-down", 300);
    m_fake.session.insert("speed-limit-down-enabled", true);
    m_fake.session.insert("speed-limit-up", 40);
    m_fake.session.insert("speed-limit-up-enabled", true);
    m_settings.maxSpeedProfile = [] { return GetParam().profile; };
    ASSERT_TRUE(startEngine());

    EXPECT_EQ(m_engine->downloadLimitKBps(), 300);
    EXPECT_EQ(m_engine->uploadLimitKBps(), 40);
    EXPECT_EQ(m_engine->downloadLimitOn(), GetParam().on);
    EXPECT_EQ(m_engine->uploadLimitOn(), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadEngineProfileLimits,
    testing::Values(ProfileCase { "WithTheProfile", true, false }, ProfileCase { "WithoutIt", false, true }),
    [](const auto& info) { return std::string(info.param.name); });
