/*
 * Checks the plain records that pass through the download search: the query and its search texts,
 * what a release's name reveals, the summary of several releases of a title, and the stored form
 * of sources. The release tests set nothing but the title, since resolution and French tags are
 * worked out from the name alone. The entry tests build on that, as an entry's marks are drawn
 * from its releases. The source tests cover clamped counts and sizes, the JSON round trip and the
 * built-in site list.
 */
#include "Models/FrenchTrackerSource.h"
#include "Models/TorznabSource.h"
#include "Services/Download/DiscoverEntry.h"
#include "Services/Download/ReleaseQuery.h"
#include "Services/Download/ReleaseResult.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <limits>

namespace {

ReleaseQuery query(std::optional<int> year, std::optional<int> season, std::optional<int> episode,
    MediaKind kind = MediaKind::series, std::optional<QString> originalTitle = std::nullopt)
{
    return ReleaseQuery { QStringLiteral("Titre"), std::move(originalTitle), year, season, episode, kind };
}

ReleaseResult named(const QString& title)
{
    ReleaseResult release;
    release.title = title;
    return release;
}

TEST(ReleaseQuery, LabelNamesTheEpisodeElseTheYear)
{
    struct Case
    {
        ReleaseQuery query;
        const char* label;
    };
    // The episode form wins over the year and pads both numbers to two digits without cutting
    // longer ones (S12E105). A season without an episode does not appear in the label.
    const Case cases[] = {
        { query(2019, 1, std::nullopt), "Titre (2019)" },
        { query(std::nullopt, 1, std::nullopt), "Titre" },
        { query(2019, 1, 5), "Titre S01E05" },
        { query(std::nullopt, 12, 105), "Titre S12E105" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.query.label(), c.label);
}

TEST(ReleaseQuery, VariantsAddTheDifferingOriginalTitleThenSeasonForms)
{
    struct Case
    {
        ReleaseQuery query;
        QStringList variants;
    };
    // An original title is dropped when it is empty or differs from the title just by case,
    // accents or punctuation. Season forms are for series: the movie row with season 2 gets none.
    // They come after the plain titles and stop at the season, so season 2 episode 4 gives S02
    // without E04.
    const Case cases[] = {
        { query(2001, std::nullopt, std::nullopt, MediaKind::movie, QStringLiteral("TITRE !")), { "Titre" } },
        { query(2001, std::nullopt, std::nullopt, MediaKind::movie, QStringLiteral("Tîtré")), { "Titre" } },
        { query(2001, std::nullopt, std::nullopt, MediaKind::movie, QString()), { "Titre" } },
        { query(2001, 2, std::nullopt, MediaKind::movie, QStringLiteral("The Title")), { "Titre", "The Title" } },
        { query(std::nullopt, std::nullopt, std::nullopt), { "Titre" } },
        { query(std::nullopt, 3, std::nullopt), { "Titre", "Titre S03" } },
        { query(std::nullopt, 2, 4, MediaKind::series, QStringLiteral("The Title")),
            { "Titre", "The Title", "Titre S02", "The Title S02" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.query.variants(), c.variants) << c.query.label().toStdString();
}

TEST(ReleaseResult, ResolutionAndLabelComeFromTheFirstMarker)
{
    struct Case
    {
        const char* name;
        int resolution;
        std::optional<QString> label;
    };
    // 4K and UHD count as 2160 and DVDRip as 480; letter case does not matter. With both 1080p and
    // 720p in a name, 1080p is taken. HDTV gives no resolution: 0 and no label.
    const Case cases[] = {
        { "Film.2019.MULTi.2160p.WEB", 2160, "4K" },
        { "Film 4K HDR", 2160, "4K" },
        { "Film.UHD.BluRay", 2160, "4K" },
        { "Film.1080p.720p", 1080, "1080p" },
        { "Film.720P.x264", 720, "720p" },
        { "Film.480p", 480, "SD" },
        { "Film.DVDRip.XviD", 480, "SD" },
        { "Film.HDTV", 0, std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(named(c.name).resolution(), c.resolution) << c.name;
        EXPECT_EQ(named(c.name).resolutionLabel(), c.label) << c.name;
    }
}

TEST(ReleaseResult, FrenchMarkersAreWholeReleaseWords)
{
    struct Case
    {
        const char* name;
        bool french;
    };
    // Subtitled releases (VOSTFR) count as French here. VF2 is a marker, but VFX is a different
    // word and must not pass for VF.
    const Case cases[] = {
        { "Film.VF.1080p", true },
        { "VF Film", false }, // a word before the title's last is the title's
        { "Film VF", true },
        { "Film.VOSTFR.720p", true },
        { "Film.MULTi.1080p", true },
        { "Film.TRUEFRENCH.DVDRip", true },
        { "Film.VFF.x265", true },
        { "Film.VFQ.x264", true },
        { "Film.VF2.x264", true },
        { "Film.VFX.Breakdown", false },
        { "Film.VFX.Making.Of", false },
        { "Film 2023 VF 720p", true },
        { "Film.2023.Multiplex.1080p", false }, // a marker is a whole word
        { "Film.2023.FRENCH.720p", true },
        { "Film.2019.1080p.WEB", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(named(c.name).isFrench(), c.french) << c.name;
}

// A release's French tag says what it is: French subtitles alone are "VOSTFR", not French.
TEST(ReleaseResult, TheFrenchLabelTellsSubtitlesFromAudio)
{
    struct Case
    {
        const char* name;
        const char* label; ///< empty: none
    };
    // MULTi takes precedence over VOSTFR when a name carries both, and TRUEFRENCH and VFF share
    // one label.
    const Case cases[] = {
        { "Film.2023.VOSTFR.1080p", "VOSTFR" },
        { "Film.2023.SUBFRENCH.720p", "VOSTFR" },
        { "Film.2023.FRENCH.720p", "VF" },
        { "Film VF", "VF" },
        { "Film.TRUEFRENCH.DVDRip", "VFF" },
        { "Film.VFF.x265", "VFF" },
        { "Film.VFQ.x264", "VFQ" },
        { "Film.VF2.x264", "VF2" },
        { "Film.VOSTFR.MULTi.WEBRip", "Multi" },
        { "Film.VFX.Breakdown", "" },
        { "Film.2019.1080p.WEB", "" },
    };
    for (const Case& c : cases) {
        const QString expected = QString::fromUtf8(c.label);
        EXPECT_EQ(named(c.name).frenchLabel().value_or(QString()), expected) << c.name;
        // Both readings must agree: a release is French exactly when it has a label.
        EXPECT_EQ(named(c.name).isFrench(), !expected.isEmpty()) << c.name;
    }
    // speaksFrench works on the label, not the name, and is what separates French audio from
    // subtitles, since isFrench is true for both.
    EXPECT_FALSE(ReleaseResult::speaksFrench(QStringLiteral("VOSTFR")));
    EXPECT_TRUE(ReleaseResult::speaksFrench(QStringLiteral("Multi")));
}

TEST(DiscoverEntry, TheMarksOfATitleComeFromItsReleases)
{
    DiscoverEntry entry;
    EXPECT_EQ(entry.bestSeeders(), 0);
    EXPECT_EQ(entry.bestResolution(), 0);
    EXPECT_FALSE(entry.hasFrench());

    entry.releases = { named(QStringLiteral("Film.2023.720p")), named(QStringLiteral("Film.2023.1080p")) };
    EXPECT_EQ(entry.bestSeeders(), 0) << "no release reports seeders";
    EXPECT_EQ(entry.bestResolution(), 1080);

    ReleaseResult seeded = named(QStringLiteral("Film.2023.2160p.VOSTFR"));
    seeded.seeders = 152;
    entry.releases.append(seeded);
    EXPECT_EQ(entry.bestSeeders(), 152);
    EXPECT_EQ(entry.bestResolution(), 2160);
    EXPECT_TRUE(entry.hasFrench());
    EXPECT_EQ(entry.frenchLabel(), QStringLiteral("VOSTFR")) << "French subtitles only";
    // A single release with French audio lifts the label from VOSTFR to VF; the entry reports VF
    // even though that release's own label is Multi.
    entry.releases.append(named(QStringLiteral("Film.2023.MULTi.720p")));
    EXPECT_EQ(entry.frenchLabel(), QStringLiteral("VF"));
}

TEST(SourceNumbers, NegativeAndHugeValuesStayInRange)
{
    // Counts are clamped to the range of int from 0 up, so a huge qint64 becomes the int maximum
    // instead of wrapping. Sizes stay 64-bit and lose just their negative values.
    EXPECT_EQ(SourceNumbers::count(-5), 0);
    EXPECT_EQ(SourceNumbers::count(42), 42);
    EXPECT_EQ(SourceNumbers::count(std::numeric_limits<qint64>::max()), std::numeric_limits<int>::max());
    EXPECT_EQ(SourceNumbers::count(std::numeric_limits<qint64>::min()), 0);
    EXPECT_EQ(SourceNumbers::size(-1), 0);
    EXPECT_EQ(SourceNumbers::size(std::numeric_limits<qint64>::max()), std::numeric_limits<qint64>::max());
}

TEST(TorznabSource, JsonFormLeavesTheKeyOutAndNeedsEveryMember)
{
    const TorznabSource source { QUuid::createUuid(), QStringLiteral("Jackett"), QStringLiteral("http://127.0.0.1/api"),
        false, QStringLiteral("secret") };

    const QJsonObject json = source.toJson();
    // QJsonObject returns its keys sorted, so the list is alphabetical whatever the order of
    // writing; apiKey must not be among them.
    EXPECT_EQ(json.keys(), QStringList({ "endpoint", "id", "isEnabled", "name" }));
    EXPECT_EQ(json.value("id").toString(), source.id.toString(QUuid::WithoutBraces).toUpper());

    std::optional<TorznabSource> back = TorznabSource::fromJson(json);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->apiKey.isEmpty());
    EXPECT_NE(*back, source); // differs only by its key
    back->apiKey = source.apiKey;
    EXPECT_EQ(*back, source);

    // Dropping one member at a time from a valid object shows that no default is filled in for any
    // of the four.
    for (const char* member : { "id", "name", "endpoint", "isEnabled" }) {
        QJsonObject missing = json;
        missing.remove(QLatin1String(member));
        EXPECT_FALSE(TorznabSource::fromJson(missing)) << member;
    }
    QJsonObject wrongType = json;
    // A string is not converted to a boolean; a member of the wrong type is refused like a missing
    // one.
    wrongType.insert("isEnabled", "oui");
    EXPECT_FALSE(TorznabSource::fromJson(wrongType));
}

TEST(FrenchTrackerSource, KnownSitesTakeTheirFirstMirror)
{
    // Order matters twice: sites are checked by position, and the first mirror of a site becomes
    // its base address, so moving a mirror to the front changes the default.
    const QList<FrenchTrackerSource> known = FrenchTrackerSource::known();
    ASSERT_EQ(known.size(), 2);
    EXPECT_EQ(known.at(0).name, "Torrent9");
    EXPECT_EQ(known.at(1).name, "OxTorrent");
    EXPECT_EQ(FrenchTrackerSource::miroirs().value("Torrent9").size(), 3);
    EXPECT_EQ(FrenchTrackerSource::miroirs().value("OxTorrent").size(), 4);
    for (const FrenchTrackerSource& site : known) {
        EXPECT_TRUE(site.isEnabled);
        EXPECT_FALSE(site.id.isNull());
        EXPECT_EQ(site.baseURL, FrenchTrackerSource::miroirs().value(site.name).first());
    }
    EXPECT_NE(FrenchTrackerSource::known().first().id, known.first().id); // a fresh id each time
    for (const QStringList& mirrors : FrenchTrackerSource::miroirs()) {
        for (const QString& address : mirrors) {
            EXPECT_TRUE(address.startsWith("https://")) << address.toStdString();
            EXPECT_FALSE(address.endsWith('/')) << address.toStdString();
        }
    }
}

} // namespace
