// The welcome sheet's two optional keys: when each button may be pressed, what saving stores, and
// the TMDB check against a fake TMDB.
#include "Welcome/WelcomeKeys.h"

#include "FakeHttpServer.h"
#include "LibraryStoreFixture.h"
#include "Persistence/SecretStore.h"
#include "Services/Metadata/RelaySwitch.h"
#include "TestPaths.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString AcceptedKey = u"cle-tmdb-valide"_s;
const QString Refusal = u"Clé d'API refusée. Vérifiez‑la dans les Réglages."_s;

QByteArray fixture(const QString& name)
{
    QFile file(TestPaths::fixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

class WelcomeKeysTest : public LibraryStoreFixture
{
protected:
    WelcomeKeysTest()
    {
        tmdb.route("GET", u"/3/configuration"_s, [](const RecordedRequest& request) {
            return request.queryValue(u"api_key"_s) == AcceptedKey
                ? FakeResponse::json(fixture(u"tmdb/client/configuration.json"_s))
                : FakeResponse::json(fixture(u"tmdb/client/refused.json"_s), 401);
        });
        MetadataEndpoints endpoints;
        endpoints.tmdbApiBase = tmdb.baseUrl().toString();
        endpoints.tmdbImageBase = tmdb.baseUrl().toString();
        endpoints.relay.baseUrl = tmdb.baseUrl().toString();
        endpoints.tmdbRelaySwitch = &tmdbSwitch;
        endpoints.omdbRelaySwitch = &omdbSwitch;
        store = std::make_unique<LibraryStore>(*database, *settings, clock, endpoints);
        run(store->waitForLoad());
        keys = std::make_unique<WelcomeKeys>();
        keys->setSettings(settings.get());
        keys->setStore(store.get());
    }

    /// Starts a check and waits for its message.
    void check()
    {
        keys->validate();
        ASSERT_TRUE(TestWait::until([&] { return !keys->isValidating(); }));
    }

    FakeHttpServer tmdb;
    RelaySwitch tmdbSwitch;
    RelaySwitch omdbSwitch;
    std::unique_ptr<WelcomeKeys> keys;
};

struct ButtonCase
{
    const char* name;
    QString tmdb;
    QString omdb;
    bool canSave;
    bool canValidate;
};

class WelcomeKeysButtonTest : public WelcomeKeysTest, public testing::WithParamInterface<ButtonCase>
{
};

TEST_P(WelcomeKeysButtonTest, ButtonsFollowTheFieldsAsTyped)
{
    const ButtonCase& c = GetParam();
    keys->setTmdbKey(c.tmdb);
    keys->setOmdbKey(c.omdb);

    EXPECT_EQ(keys->canSave(), c.canSave);
    EXPECT_EQ(keys->canValidate(), c.canValidate);
}

INSTANTIATE_TEST_SUITE_P(Cases, WelcomeKeysButtonTest,
    testing::Values(ButtonCase { "bothEmpty", {}, {}, false, false },
        ButtonCase { "tmdbOnly", AcceptedKey, {}, true, true },
        ButtonCase { "omdbOnly", {}, u"cle-omdb"_s, true, false },
        ButtonCase { "tmdbOnlySpaces", u"   "_s, {}, true, true },
        ButtonCase { "both", AcceptedKey, u"cle-omdb"_s, true, true }),
    [](const testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

TEST_F(WelcomeKeysTest, SavingTrimsSpacesAndTabsOnlyAndAnEmptyFieldKeepsItsKey)
{
    keys->setTmdbKey(u" \tcle-tmdb-valide  "_s);
    keys->saveKeys();
    EXPECT_EQ(settings->tmdbKey(), AcceptedKey);
    EXPECT_EQ(SecretStore::get(u"tmdb"_s), AcceptedKey);
    EXPECT_EQ(keys->tmdbKey(), u" \tcle-tmdb-valide  "_s) << "the field keeps what was typed";
    EXPECT_EQ(keys->validationMessage(), WelcomeKeys::Saved);

    keys->setTmdbKey({});
    keys->setOmdbKey(u"cle-omdb\n"_s);
    keys->saveKeys();
    EXPECT_EQ(settings->tmdbKey(), AcceptedKey) << "an empty field leaves its key as it was";
    EXPECT_EQ(SecretStore::get(u"omdb"_s), u"cle-omdb\n"_s) << "line breaks are not blanks";

    keys->setTmdbKey(u"   "_s);
    keys->saveKeys();
    EXPECT_EQ(settings->tmdbKey(), QString());
    EXPECT_EQ(SecretStore::get(u"tmdb"_s), std::nullopt) << "an empty key leaves the credentials file";
}

TEST_F(WelcomeKeysTest, AKeyTheFileRefusesIsNotReportedSaved)
{
    // A folder where the credentials file goes cannot be read, so nothing is written.
    ASSERT_TRUE(QDir().mkpath(SecretStore::filePath()));
    keys->setTmdbKey(AcceptedKey);
    keys->saveKeys();

    EXPECT_TRUE(keys->validationMessage().startsWith(WelcomeKeys::NotSaved)) << keys->validationMessage().toStdString();
    EXPECT_TRUE(keys->validationMessage().contains(u"Le fichier des clés"_s)) << keys->validationMessage().toStdString();
    EXPECT_EQ(SecretStore::get(u"tmdb"_s), std::nullopt);
}

struct CheckCase
{
    const char* name;
    QString typed;
    QString message;
    bool asksTmdb; ///< false: refused before anything is sent
};

class WelcomeKeysCheckTest : public WelcomeKeysTest, public testing::WithParamInterface<CheckCase>
{
};

TEST_P(WelcomeKeysCheckTest, TheCheckSavesFirstThenAsksTMDB)
{
    const CheckCase& c = GetParam();
    keys->setTmdbKey(c.typed);
    keys->setOmdbKey(u"cle-omdb"_s);

    keys->validate();
    EXPECT_EQ(settings->omdbKey(), u"cle-omdb"_s) << "both keys are saved before the check";
    if (c.asksTmdb) {
        EXPECT_TRUE(keys->isValidating());
        EXPECT_FALSE(keys->canValidate()) << "one check at a time";
        EXPECT_TRUE(keys->canSave());
        EXPECT_EQ(keys->validationMessage(), WelcomeKeys::Saved);
    }
    ASSERT_TRUE(TestWait::until([&] { return !keys->isValidating(); }));

    EXPECT_EQ(keys->validationMessage(), c.message);
    EXPECT_EQ(settings->tmdbKey(), c.typed.trimmed()) << "a refused key stays saved";
    EXPECT_TRUE(keys->canValidate()) << "a new check may start at once";
    EXPECT_EQ(tmdb.requests().size(), c.asksTmdb ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, WelcomeKeysCheckTest,
    testing::Values(CheckCase { "accepted", u"  cle-tmdb-valide "_s, WelcomeKeys::Valid, true },
        CheckCase { "refused", u"cle-inventee"_s, Refusal, true },
        CheckCase { "onlySpaces", u"  "_s, u"Clé d'API TMDB manquante."_s, false }),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// With the backend's relay the keys are optional; without it the step says that the TMDB key is
// needed and where it is got.
TEST_F(WelcomeKeysTest, WithoutARelayTheStepAsksForTheTMDBKey)
{
    EXPECT_EQ(keys->stepTitle(), u"Clés d'API (vraiment facultatif)"_s);
    EXPECT_TRUE(keys->stepDescription().startsWith(u"Les affiches, les synopsis en français"_s));
    EXPECT_FALSE(keys->keysFirst());

    MetadataEndpoints alone;
    alone.tmdbApiBase = tmdb.baseUrl().toString();
    LibraryStore unrelayed(*database, *settings, clock, alone);
    run(unrelayed.waitForLoad());
    QSignalSpy changed(keys.get(), &WelcomeKeys::sourcesChanged);
    keys->setStore(&unrelayed);

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(keys->stepTitle(), u"Votre clé TMDB (nécessaire)"_s);
    EXPECT_TRUE(keys->keysFirst()) << "before a chosen folder closes the sheet";
    const QString description = keys->stepDescription();
    EXPECT_TRUE(description.startsWith(u"Aucun serveur n'est configuré"_s)) << description.toStdString();
    EXPECT_TRUE(description.contains(u"« Obtenir une clé »"_s));
    EXPECT_FALSE(description.contains(u"rien à faire"_s));
    keys->setStore(store.get());
}

TEST_F(WelcomeKeysTest, TheCheckAsksTMDBInFrenchWhateverTheMetadataLanguage)
{
    settings->setMetadataLanguage(u"en-US"_s);
    keys->setTmdbKey(AcceptedKey);

    check();

    ASSERT_EQ(tmdb.requests().size(), 1);
    EXPECT_EQ(tmdb.requests().first().queryValue(u"api_key"_s), AcceptedKey);
    EXPECT_EQ(tmdb.requests().first().queryValue(u"language"_s), u"fr-FR"_s);
}

TEST_F(WelcomeKeysTest, AnUnreachableTMDBIsReportedAndTheSheetMayGoAwayDuringACheck)
{
    tmdb.close();
    keys->setTmdbKey(AcceptedKey);
    check();
    EXPECT_NE(keys->validationMessage(), WelcomeKeys::Valid);
    EXPECT_FALSE(keys->validationMessage().isEmpty());

    keys->validate();
    keys.reset(); // a folder was chosen: the sheet closes while TMDB is asked
    TestWait::until([&] { return settings->tmdbKey() == AcceptedKey; });
    EXPECT_EQ(settings->tmdbKey(), AcceptedKey);
}

} // namespace
