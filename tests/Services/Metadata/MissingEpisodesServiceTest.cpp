/*
 * Checks how the episodes a user owns are compared with those TMDB lists for a series. Tests go
 * through a MissingEpisodesService that asks a fake TMDB host for the series, then for each
 * numbered season above zero, and returns one SeasonGap per season that has something missing.
 * SetUp() routes a default series, 42, and a test overrides single routes before it calls gaps().
 * Request counts and isCached() show when the service answers from what it kept and when it asks
 * again. The last two tests check the key and air date rules without any server.
 */
#include "Services/Metadata/MissingEpisodesService.h"

#include "MetadataServiceTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace MetadataServiceTest;

namespace {

// "Now" of every comparison: 13 December 2026 at noon, UTC.
const QString Today = QStringLiteral("2026-12-13");

// Builds the series answer with its seasons in the order given, so that a test can list them
// unsorted.
QByteArray seriesJson(const QList<int>& seasons)
{
    QJsonArray summaries;
    for (const int season : seasons)
        summaries.append(QJsonObject { { "season_number", season }, { "episode_count", 10 } });
    summaries.append(QJsonObject { { "episode_count", 2 } }); // no number: skipped
    return QJsonDocument(QJsonObject { { "id", 42 }, { "name", "Série" }, { "seasons", summaries } }).toJson();
}

// Undefined leaves the key out altogether, which is a different input from an empty string:
// episode(3, "") has an empty air_date, episode(4, QJsonValue::Undefined) has none. The
// season_number is 9 whatever season the entry is put in, so a result that shows 1 or 2 took it
// from the season requested.
QJsonObject episode(int number, const QJsonValue& airDate, const QJsonValue& name = QJsonValue::Undefined)
{
    QJsonObject entry { { "episode_number", number }, { "season_number", 9 } };
    if (!airDate.isUndefined())
        entry.insert("air_date", airDate);
    if (!name.isUndefined())
        entry.insert("name", name);
    return entry;
}

QByteArray seasonJson(int season, const QJsonArray& episodes)
{
    return QJsonDocument(QJsonObject { { "id", 100 + season }, { "season_number", season }, { "episodes", episodes } })
        .toJson();
}

// Reduces the episodes to their numbers in list order, so that a comparison checks the order as
// well as the content.
QList<int> episodeNumbers(const QList<MissingEpisode>& episodes)
{
    QList<int> numbers;
    for (const MissingEpisode& episode : episodes)
        numbers.append(episode.episode);
    return numbers;
}

class MissingEpisodesServiceTest : public Environment
{
protected:
    void SetUp() override
    {
        // Seasons are listed as 2, 0, 1 while the tests expect 1 before 2 and no request for 0, so
        // the order of the results cannot come from the answer's own order.
        tmdbHost.route("GET", "/3/tv/42", FakeResponse::json(seriesJson({ 2, 0, 1 })));
        // Season 1: five aired episodes, one without a number, one with a blank title.
        tmdbHost.route("GET", "/3/tv/42/season/1",
            FakeResponse::json(seasonJson(1,
                { episode(1, "2020-01-01", "  Pilote \n"), episode(2, "2020-01-08", "   "), episode(3, ""),
                    QJsonObject { { "name", "Sans numéro" } }, episode(4, QJsonValue::Undefined),
                    episode(5, "pas une date") })));
        // Season 2 in progress: two aired, one airing later today, one next year.
        tmdbHost.route("GET", "/3/tv/42/season/2",
            FakeResponse::json(seasonJson(2,
                { episode(1, "2026-12-01"), episode(2, Today + QStringLiteral(" 08:00")), episode(3, "2026-12-14"),
                    episode(4, "2027-03-01") })));
    }

    Result<QList<SeasonGap>, MissingEpisodesService::Failure> gaps(std::optional<qint64> id, QSet<QString> owned)
    {
        return run(missing.gaps(id, std::move(owned)));
    }

    // Built after the base fixture, so endpoints() already has running servers to name. It is
    // separate from the inherited service and shares its HTTP client, clock and relay switches.
    MissingEpisodesService missing { http, clock, MetadataConfiguration { QStringLiteral("cle-tmdb") }, endpoints() };
};

// Season 1 lists six entries, of which the one without a number is dropped, leaving 5 expected.
// "1-1" and "1-4" match, so 2 are owned and 2, 3 and 5 are missing; episodes with an empty, absent
// or unreadable date count as aired. In season 2, episodes 3 and 4 are still to come, so 2 are
// expected, "2-2" is owned and only 1 is missing.
TEST_F(MissingEpisodesServiceTest, ComparesAiredEpisodesWithTheOwnedKeys)
{
    const auto result = gaps(42,
        { QStringLiteral("1-1"), QStringLiteral("1-4"), QStringLiteral("2-2"), QStringLiteral("01-02"),
            QStringLiteral("S01E03"), QStringLiteral("1-99") });

    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result->size(), 2);
    const SeasonGap& first = result->at(0);
    EXPECT_EQ(first.season, 1);
    EXPECT_EQ(first.expected, 5);
    EXPECT_EQ(first.owned, 2);
    // Padded and SxxEyy keys match nothing; an episode TMDB does not list counts for nothing.
    EXPECT_EQ(episodeNumbers(first.missing), QList<int>({ 2, 3, 5 }));
    const SeasonGap& second = result->at(1);
    EXPECT_EQ(second.season, 2);
    EXPECT_EQ(second.expected, 2);
    EXPECT_EQ(second.owned, 1);
    EXPECT_EQ(episodeNumbers(second.missing), QList<int>({ 1 }));
    // Season 0 holds the specials; it is left out before its list is requested, not filtered from
    // the result afterwards.
    EXPECT_EQ(tmdbHost.requestCount("/3/tv/42/season/0"), 0);
}

// No entry here has an air date, so all three count as aired and, with nothing owned, as missing.
// Episode 7 claims season 3 but was served for season 1, and its id has to be "1-7". Blank texts
// become nullopt instead of empty strings. A relative still path gets the image base and the w300
// size, an absolute address is kept as it is, and an empty one gives nullopt.
TEST_F(MissingEpisodesServiceTest, EpisodesKeepTheRequestedSeasonAndTrimmedTexts)
{
    tmdbHost.route("GET", "/3/tv/42/season/1",
        FakeResponse::json(seasonJson(1,
            { QJsonObject { { "episode_number", 7 }, { "season_number", 3 }, { "name", " Titre " },
                  { "overview", "  " }, { "still_path", "/s.jpg" } },
                QJsonObject { { "episode_number", 8 }, { "name", "   " }, { "overview", " Résumé " },
                    { "still_path", "http://stills.example/e8.jpg" } },
                QJsonObject { { "episode_number", 9 }, { "still_path", "" } } })));

    const auto result = gaps(42, {});

    ASSERT_TRUE(result.ok());
    const QList<MissingEpisode> episodes = result->at(0).missing;
    ASSERT_EQ(episodes.size(), 3);
    EXPECT_EQ(episodes[0],
        (MissingEpisode {
            1, 7, QStringLiteral("Titre"), std::nullopt, ImageBase + QStringLiteral("w300/s.jpg"), std::nullopt }));
    EXPECT_EQ(episodes[0].id(), QStringLiteral("1-7"));
    EXPECT_EQ(episodes[1].title, std::nullopt);
    EXPECT_EQ(episodes[1].overview, QStringLiteral("Résumé"));
    EXPECT_EQ(episodes[1].stillPath, QStringLiteral("http://stills.example/e8.jpg"));
    EXPECT_EQ(episodes[2].stillPath, std::nullopt);
}

// The second call passes other owned keys and still sends no series request, so what is kept is
// TMDB's lists and not a finished comparison. Counts add up over the test: 1 after two calls, 2
// after forget(), 3 after reconfigure().
TEST_F(MissingEpisodesServiceTest, SeasonsAreCachedUntilForgottenOrReconfigured)
{
    ASSERT_TRUE(gaps(42, {}).ok());
    ASSERT_TRUE(gaps(42, { QStringLiteral("1-1") }).ok());
    EXPECT_EQ(tmdbHost.requestCount("/3/tv/42"), 1);

    missing.forget(42);
    ASSERT_TRUE(gaps(42, {}).ok());
    EXPECT_EQ(tmdbHost.requestCount("/3/tv/42"), 2);

    missing.reconfigure(QStringLiteral("cle-tmdb"), QStringLiteral("en-US"));
    ASSERT_TRUE(gaps(42, {}).ok());
    ASSERT_EQ(tmdbHost.requestCount("/3/tv/42"), 3);
    // The newest request has to carry the new language, which shows that reconfigure() changes
    // later requests as well as dropping what was kept.
    EXPECT_EQ(tmdbHost.requests("/3/tv/42").last().query.queryItemValue("language"), QStringLiteral("en-US"));
}

// A season whose list could not be read is not a season with nothing missing: the comparison fails
// with its error, keeps nothing, and the next one asks again and completes.
TEST_F(MissingEpisodesServiceTest, AFailedSeasonFailsTheComparisonAndIsAskedAgain)
{
    for (const int status : { 404, 500 }) {
        // Only season 1 is replaced; the series and season 2 keep their good answers from SetUp(),
        // so the error can come from nowhere but this season.
        tmdbHost.route("GET", "/3/tv/42/season/1", FakeResponse::json("{}", status));

        const auto failed = gaps(42, {});

        ASSERT_FALSE(failed.ok()) << status;
        ASSERT_TRUE(std::holds_alternative<HTTPError>(failed.error())) << status;
        EXPECT_EQ(std::get<HTTPError>(failed.error()).status, status);
        // Season 2 may have been read by then, yet nothing of the series may be kept: a partial
        // list would later pass for a complete one.
        EXPECT_FALSE(missing.isCached(42)) << status;
    }

    tmdbHost.route("GET", "/3/tv/42/season/1", FakeResponse::json(seasonJson(1, { episode(1, "2020-01-01") })));
    const auto answered = gaps(42, {});
    ASSERT_TRUE(answered.ok());
    // Season 2 still answers as set in SetUp(), hence two gaps although only season 1 was routed
    // again.
    ASSERT_EQ(answered->size(), 2);
    EXPECT_EQ(answered->at(0).season, 1);
    EXPECT_TRUE(missing.isCached(42));
}

// Two failures of different kinds: without a TMDB id the service reports its own error, with a
// text for the user, while a refused series request hands over the HTTPError unchanged.
TEST_F(MissingEpisodesServiceTest, FailuresReachTheCallerAndCacheNothing)
{
    const auto unmatched = gaps(std::nullopt, {});
    ASSERT_FALSE(unmatched.ok());
    EXPECT_EQ(MissingEpisodesService::description(unmatched.error()),
        QStringLiteral("Cette série n'est pas identifiée sur TMDB : impossible de savoir ce qui manque."));

    tmdbHost.route("GET", "/3/tv/42", FakeResponse::json("{}", 404));
    const auto refused = gaps(42, {});
    ASSERT_FALSE(refused.ok());
    ASSERT_TRUE(std::holds_alternative<HTTPError>(refused.error()));
    EXPECT_EQ(std::get<HTTPError>(refused.error()).kind, HTTPError::Kind::notFound);
    EXPECT_FALSE(missing.isCached(42));
}

// A series with nothing but season 0 is a success with an empty list, and it is cached like any
// other. No season route is needed since none is asked for.
TEST_F(MissingEpisodesServiceTest, OnlySpecialsGiveAnEmptyCachedList)
{
    tmdbHost.route("GET", "/3/tv/42", FakeResponse::json(seriesJson({ 0 })));

    const auto result = gaps(42, {});

    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result->isEmpty());
    EXPECT_TRUE(missing.isCached(42));
}

// Four files give two keys: the two copies of 1-5 fall together in the set, season 0 is kept as
// "0-1", and the file of season 2 has lost its episode number. Its name still reads "S2E3.mkv", so
// the keys come from the number fields and not from the name.
TEST(MissingEpisodeRules, OwnedKeysComeFromFilesWithBothNumbers)
{
    QList<VideoFile> files { episodeFile(1, 5), episodeFile(1, 5), episodeFile(0, 1), episodeFile(2, 3) };
    files[3].episode.reset();

    EXPECT_EQ(ownedEpisodeKeys(files), QSet<QString>({ QStringLiteral("1-5"), QStringLiteral("0-1") }));
}

// Doubt counts as aired: a date that is absent, empty, incomplete ("2026-12") or in another format
// ("13/12/2026") gives true, so the episode can still be reported as missing. Only a date that can
// be read and lies after now gives false.
TEST(MissingEpisodeRules, AnEpisodeHasAiredUnlessItsDateIsReadAndLater)
{
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
    EXPECT_TRUE(MissingEpisodesService::hasAired(std::nullopt, now));
    EXPECT_TRUE(MissingEpisodesService::hasAired(QString(), now));
    EXPECT_TRUE(MissingEpisodesService::hasAired(QStringLiteral("2026-12"), now));
    EXPECT_TRUE(MissingEpisodesService::hasAired(QStringLiteral("13/12/2026"), now));
    EXPECT_TRUE(MissingEpisodesService::hasAired(QStringLiteral("2026-12-12T23:00:00"), now));
    EXPECT_FALSE(MissingEpisodesService::hasAired(QStringLiteral("2026-12-15"), now));
    EXPECT_FALSE(MissingEpisodesService::hasAired(QStringLiteral("2030-01-01 20:00"), now));
}

} // namespace
