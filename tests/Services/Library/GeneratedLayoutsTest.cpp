// Layouts generated from the conventions' tables (LayoutTables.h): a title named by one convention,
// lying in one place, with one companion, meeting one event, each combination through the scan,
// one pass, its files arriving one per pass in both orders, and its event (files leaving, an
// upgrade once watched and rated, its disk unplugged and back), what its user expects read from the
// same tables (LayoutChecks.h).
//
// The suite runs a sample drawn with a fixed seed that meets every row of every table;
// VIMBO_GENERATED_LAYOUTS=all runs every combination, a number that many drawn with the seed
// (VIMBO_GENERATED_SEED changes it). Each combination prints a line, and the run ends with its
// figures by family (docs/testing.md).
//
// Combinations still read otherwise are listed with the rule they meet and who mends it: each must
// still fail, so that one read right leaves the list.
#include "LayoutChecks.h"

#include <QSet>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

using namespace Qt::StringLiterals;

namespace GeneratedLayoutsSuite {

namespace {

using LayoutGenerator::Combination;
using LayoutGenerator::Labels;

constexpr quint32 DefaultSeed = 20261213;

/// A rule another work mends, and that work.
struct Rule
{
    const char* owner;
    const char* text;
};

/// A combination a rule of another work still reads otherwise, named as `nameOf` names it.
struct KnownFailure
{
    const Rule& rule;
    const char* combination;
};

const QList<KnownFailure>& knownFailures()
{
    static const QList<KnownFailure> failures {}; // none in the sample now
    return failures;
}

/// Combinations once read otherwise, mended since: they run with every sample.
const QList<const char*>& heldCombinations()
{
    static const QList<const char*> held {
        // A phone's video names no film: its folder does.
        "films · phones: Android · its own folder · nothing beside · Blade Runner 2049 · files leaving",
        "films · phones: Pixel · its own folder on a shelf · nothing beside · Your Name. · an upgrade once watched and "
        "rated",
        // A release's sample lying loose is no episode.
        "shows · media servers: Jellyfin's full name · loose in the series folder · .sample beside · Money Heist · an "
        "upgrade once watched and rated",
        "shows · media servers: Jellyfin's full name · loose on a shelf · .sample beside · The Office · an upgrade "
        "once watched and rated",
        // A batch written with underscores: its picture's size is no year, its title's number no episode.
        "shows · anime groups: underscores · its folder, Season 01 · nothing beside · Mob Psycho 100 · files leaving",
        "shows · anime groups: underscores · its folder, Season 01 · Extras · 86 · an upgrade once watched and rated",
        "shows · anime groups: underscores · a season pack in the series folder · nothing beside · 86 · files leaving",
        // A year in brackets after a title made of numbers is no air date.
        "shows · media servers: Jellyfin's full name · its folder, Season 01 · Trailers · 9-1-1 · files leaving",
        // Shelves three deep above a show's season folders, arriving in reverse.
        "shows · media servers: Jellyfin's full name · its folder three shelves down · a Season 00 folder · Lupin · "
        "files leaving",
        // An episode's copy keeps what was seen of it.
        "shows · download managers: Sonarr's default · its folder, Season 01 · Extras · The 100 · an upgrade once "
        "watched and rated",
        "shows · anime groups: SubsPlease · its folder, Season 01 · Extras · Shingeki no Kyojin · an upgrade once "
        "watched and rated",
        // A disk unplugged and plugged back: its titles keep their records and marks.
        "films · media servers: Title (Year) · its own folder linked from another disk · a PROPER beside the release "
        "· Sen to Chihiro no Kamikakushi · its disk unplugged and back",
        "films · download managers: FileBot's dotted release · its own folder on a linked disk · Behind The Scenes · "
        "Sen to Chihiro no Kamikakushi · its disk unplugged and back",
        "films · P2P: GalaxyRG · its own folder linked from another disk · Featurettes · The Intouchables · its disk "
        "unplugged and back",
        "films · download sites: OxTorrent · its own folder linked from another disk · -interview after the film's "
        "name · L'Armée des ombres · its disk unplugged and back",
        "shows · media servers: Jellyfin's full name · its season on another disk · Featurettes · Le Bureau des "
        "légendes · its disk unplugged and back",
        "shows · download managers: Sonarr's anime · its folder on a linked disk · nothing beside · 86 · its disk "
        "unplugged and back",
        "shows · scene: French scene release · its folder on a linked disk · an unnumbered special in Specials · 86 · "
        "its disk unplugged and back",
        "shows · download sites: Torrent9 · its season on another disk · Extras · The 100 · its disk unplugged and "
        "back",
        // A DVD's title set is one film in parts.
        "films · media servers: Plex's TMDB id · a linked disk reached by two links · a DVD's VIDEO_TS · La Haine "
        "· an upgrade once watched and rated",
        "films · P2P: RARBG · its own folder two shelves down · a DVD's VIDEO_TS · Sen to Chihiro no Kamikakushi · "
        "files leaving",
        "films · download sites: Torrent9 · its own folder on a shelf · a DVD's VIDEO_TS · Mr. Nobody · an upgrade "
        "once watched and rated",
        // An extra as the guides name it, in a title's folder or beside it, is no title.
        "films · media servers: Jellyfin's IMDb id · its own folder on a shelf · Clips · The Dark Knight · files "
        "leaving",
        "films · media servers: Plex's edition · loose on a shelf · -trailer after a name of its own · Mr. Nobody "
        "· files leaving",
        "films · download managers: Radarr's recommended · a linked disk reached by two links · -other after a "
        "name of its own · La Haine · files leaving",
        "films · download managers: Radarr's article after the title · its own folder on a shelf · Scenes · The "
        "Intouchables · an upgrade once watched and rated",
        "films · download managers: Radarr's article after the title · its own folder on a linked disk · "
        "-behindthescenes after a name of its own · Qu'est-ce qu'on a fait au Bon Dieu · files leaving",
        "films · scene: French scene release · its own folder two shelves down · Other · Le Fabuleux Destin "
        "d'Amélie Poulain · an upgrade once watched and rated",
        "films · scene: a group's short name · its own folder three shelves down · -interview after a name of its "
        "own · 1917 · an upgrade once watched and rated",
        "films · scene: an obfuscated name · its own folder on a shelf · -scene after the film's name · 1917 · "
        "files leaving",
        "films · scene: an obfuscated name · a linked disk reached by two links · -other after the film's name · "
        "Uncut Gems · an upgrade once watched and rated",
        "films · scene: a file left as movie · a download client's finished folder · -scene after a name of its "
        "own · Your Name. · an upgrade once watched and rated",
        "films · P2P: YTS · its own folder linked into a shelf · Scènes coupées · Le Fabuleux Destin d'Amélie "
        "Poulain · an upgrade once watched and rated",
        "films · download sites: Torrent9 · loose on a shelf · -interview after a name of its own · Your Name. · "
        "files leaving",
        "films · download sites: OxTorrent · loose on a shelf · -short after a name of its own · 1917 · an upgrade "
        "once watched and rated",
        "films · disc rippers: a rip without a disc name · its own folder · Special Features · Uncut Gems · an "
        "upgrade once watched and rated",
        "films · disc rippers: a rip without a disc name · its own folder on a linked disk · Special Features · "
        "Qu'est-ce qu'on a fait au Bon Dieu · files leaving",
        "films · disc rippers: a rip without a disc name · its own folder linked from another disk · -featurette "
        "after a name of its own · Heat · an upgrade once watched and rated",
        "films · disc rippers: a rip named from the disc's label · its own folder on a shelf · Plex's optimized "
        "version · Blade Runner 2049 · an upgrade once watched and rated",
        "films · disc rippers: a rip named from the disc's label · its own folder three shelves down · -scene "
        "after a name of its own · Mr. Nobody · files leaving",
        "films · phones: iPhone · a linked disk reached by two links · Clips · Sen to Chihiro no Kamikakushi · "
        "files leaving",
        "films · phones: Pixel · its own folder on a shelf · -other after a name of its own · The Intouchables · "
        "files leaving",
        // A download tool's or a server's working folder is never read.
        "films · download managers: Radarr's default · a download being unpacked · nothing beside · The "
        "Intouchables · files leaving",
        "films · download sites: Torrent9 · a failed download · nothing beside · Uncut Gems · files leaving",
        "shows · media servers: Jellyfin's full name · a download being unpacked · nothing beside · 86 · files "
        "leaving",
        // Kodi's letters are one film's parts.
        "films · download managers: FileBot's year in brackets · loose in the films folder · Kodi's letters -a, -b "
        "· Qu'est-ce qu'on a fait au Bon Dieu · files leaving",
        // So are they after a release group's name, or a name hiding the release.
        "films · download managers: FileBot's dotted release · its own folder · Kodi's letters -a, -b · Heat · files "
        "leaving",
        "films · download managers: Radarr's recommended · loose in the films folder · Kodi's letters -a, -b · The "
        "Dark Knight · an upgrade once watched and rated",
        "films · scene: French scene release · its own folder on a shelf · Kodi's letters -a, -b · La Haine · files "
        "leaving",
        "films · scene: an obfuscated name · its own folder · Kodi's letters -a, -b · Blade Runner 2049 · files "
        "leaving",
        // A ripper's title lying on a shelf is named by the disc's label, not by the shelf.
        "films · disc rippers: a rip named from the disc's label · loose on a shelf · -behindthescenes after a name of "
        "its own · Heat · files leaving",
        "films · disc rippers: a rip named from the disc's label · loose on a shelf · language tags · The Dark Knight · "
        "files leaving",
        "films · disc rippers: a rip named from the disc's label · loose two shelves down · nothing beside · Le "
        "Fabuleux Destin d'Amélie Poulain · files leaving",
        // A show's film in its folder is season 0.
        "shows · media servers: Kodi's cross marker · its folder, Saison 1 · its film in its folder · 24 · files "
        "leaving",
        "shows · media servers: the marker alone · its folder on a linked disk · its film in its folder · 24 · an "
        "upgrade once watched and rated",
        // An extras suffix in a season's folder is no episode.
        "shows · scene: a streaming release · a season pack in its folder · -behindthescenes in the season's "
        "folder · The Office · an upgrade once watched and rated",
        // A release's obfuscated parts are one film.
        "films · scene: an obfuscated name · its own folder on a shelf · pt1, pt2 · Le Fabuleux Destin d'Amélie "
        "Poulain · files leaving",
        // An extras folder beside a season pack named by the show's other title is its show's.
        "shows · anime groups: SubsPlease · a season pack in its folder · Other · Shingeki no Kyojin · an upgrade once "
        "watched and rated",
        // A show's special or film named by its episodes' title, in a folder spelling its other title, is
        // the show's season 0.
        "shows · media servers: Jellyfin's full name · its folder, Saison 1 · an unnumbered special in Specials "
        "· Money Heist · an upgrade once watched and rated",
        "shows · media servers: Jellyfin's short name · a linked disk reached by two links · an unnumbered special "
        "in Specials · Shingeki no Kyojin · an upgrade once watched and rated",
        "shows · download managers: Sonarr's default · its folder without season folders · an unnumbered special in "
        "Specials · Money Heist · an upgrade once watched and rated",
        "shows · download managers: Sonarr's anime · its folder, Season 01 · its film in its folder · Shingeki no "
        "Kyojin · files leaving",
        "shows · anime groups: SubsPlease · its folder, S01 · its film in its folder · Shingeki no Kyojin · an "
        "upgrade once watched and rated",
        "shows · anime groups: SubsPlease · a season pack in its folder · its film in its folder · Shingeki no "
        "Kyojin · an upgrade once watched and rated",
    };
    return held;
}

const KnownFailure* knownFailureOf(const QString& name)
{
    const auto found = std::find_if(knownFailures().cbegin(), knownFailures().cend(),
        [&name](const KnownFailure& failure) { return name == QString::fromUtf8(failure.combination); });
    return found == knownFailures().cend() ? nullptr : &*found;
}

quint32 seed()
{
    bool read = false;
    const uint given = qEnvironmentVariable("VIMBO_GENERATED_SEED").toUInt(&read);
    return read ? given : DefaultSeed;
}

/// A combination to run, and the name its case takes.
struct Run
{
    Combination combination;
    std::string caseName;
};

void PrintTo(const Run& run, std::ostream* out)
{
    *out << LayoutGenerator::nameOf(run.combination).toStdString();
}

/// Every row of every table at least once, each the first combination of the seed's order that
/// brings one.
QList<Combination> coveringSample()
{
    QSet<QString> met;
    QList<Combination> picked;
    for (const Combination& combination : LayoutGenerator::shuffled(seed())) {
        const Labels labels = LayoutGenerator::labelsOf(combination);
        const QStringList rows { u"names "_s + labels.names, u"place "_s + labels.place,
            u"companion "_s + labels.companion, u"title "_s + labels.title, u"event "_s + labels.event };
        const bool brings = std::any_of(
            rows.cbegin(), rows.cend(), [&](const QString& row) { return !met.contains(labels.kind + row); });
        if (!brings)
            continue;
        for (const QString& row : rows)
            met.insert(labels.kind + row);
        picked.append(combination);
    }
    std::sort(
        picked.begin(), picked.end(), [](const Combination& a, const Combination& b) { return a.index < b.index; });
    return picked;
}

/// The sample, or every combination, or as many drawn with the seed (VIMBO_GENERATED_LAYOUTS); then
/// the known failures and the combinations held, each once.
QList<Run> toRun()
{
    const QString asked = qEnvironmentVariable("VIMBO_GENERATED_LAYOUTS");
    bool read = false;
    const qsizetype count = asked.toLongLong(&read);
    const QList<Combination> drawn = asked == u"all"_s ? LayoutGenerator::allCombinations()
        : read                                         ? LayoutGenerator::sample(seed(), count)
                                                       : coveringSample();
    QList<Run> runs;
    QSet<QString> named;
    for (const Combination& combination : drawn) {
        runs.append({ combination, "C" + std::to_string(combination.index) });
        named.insert(LayoutGenerator::nameOf(combination));
    }
    QStringList listed;
    for (const char* held : heldCombinations())
        listed.append(QString::fromUtf8(held));
    for (const KnownFailure& failure : knownFailures())
        listed.append(QString::fromUtf8(failure.combination));
    for (qsizetype index = 0; index < listed.size(); ++index) {
        const std::optional<Combination> combination = LayoutGenerator::combinationNamed(listed.at(index));
        if (combination && !named.contains(listed.at(index))) {
            runs.append({ *combination, "L" + std::to_string(index) });
            named.insert(listed.at(index));
        }
    }
    return runs;
}

/// How many combinations of a family were tried, and read as expected.
struct Tally
{
    int tried = 0;
    int read = 0;
};

class GeneratedLayouts : public ::testing::TestWithParam<Run>
{
public:
    static void TearDownTestSuite()
    {
        for (const auto& [family, tally] : tallies())
            std::cout << "[Generated] " << family.toStdString() << ": " << tally.read << '/' << tally.tried
                      << " read as expected\n";
    }

protected:
    static std::map<QString, Tally>& tallies()
    {
        static std::map<QString, Tally> counted;
        return counted;
    }

    static void count(const Combination& combination, bool read)
    {
        const Labels labels = LayoutGenerator::labelsOf(combination);
        const QString kind = labels.kind + u" · "_s;
        for (const QString& family :
            { kind + u"all"_s, kind + u"names: "_s + labels.namesFamily, kind + u"places: "_s + labels.placeFamily,
                kind + u"companions: "_s + labels.companionFamily, kind + u"events: "_s + labels.event }) {
            Tally& tally = tallies()[family];
            ++tally.tried;
            tally.read += read ? 1 : 0;
        }
    }
};

TEST_P(GeneratedLayouts, ReadAsItsUserExpects)
{
    const Combination& combination = GetParam().combination;
    const QString name = LayoutGenerator::nameOf(combination);

    const QStringList failures = LayoutGenerator::checked(LayoutGenerator::generated(combination), combination.event);

    count(combination, failures.isEmpty());
    const QString verdict = name + u": "_s + (failures.isEmpty() ? u"ok"_s : failures.join(u" || "_s));
    std::cout << "[Generated] #" << combination.index << ' ' << verdict.toStdString() << '\n';
    if (const KnownFailure* known = knownFailureOf(name))
        EXPECT_FALSE(failures.isEmpty()) << "read as expected now: remove it from the known failures («"
                                         << known->rule.text << "», " << known->rule.owner << ')';
    else
        EXPECT_TRUE(failures.isEmpty()) << verdict.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Conventions, GeneratedLayouts, ::testing::ValuesIn(toRun()),
    [](const ::testing::TestParamInfo<Run>& info) { return info.param.caseName; });

// Every combination the lists name is made of rows the tables hold.
TEST(GeneratedLayoutTables, ListedCombinationsNameRowsOfTheTables)
{
    for (const char* held : heldCombinations())
        EXPECT_TRUE(LayoutGenerator::combinationNamed(QString::fromUtf8(held))) << held;
    for (const KnownFailure& failure : knownFailures())
        EXPECT_TRUE(LayoutGenerator::combinationNamed(QString::fromUtf8(failure.combination))) << failure.combination;
}

// The generator's own soundness: every combination lays its files out once each, expects each of
// its titles' files among them, and leaves only files it holds.
TEST(GeneratedLayoutTables, EveryCombinationLaysItsFilesOutOnce)
{
    for (const Combination& combination : LayoutGenerator::allCombinations()) {
        const LayoutGenerator::Generated generated = LayoutGenerator::generated(combination);
        const QStringList& files = generated.layout.files;
        const QSet<QString> distinct(files.cbegin(), files.cend());
        ASSERT_EQ(distinct.size(), files.size()) << LayoutGenerator::nameOf(combination).toStdString();
        ASSERT_EQ(generated.layout.sizesMiB.size(), files.size()) << LayoutGenerator::nameOf(combination).toStdString();
        for (const LayoutGenerator::ExpectedTitle& title : generated.expected.titles + generated.afterLeaving.titles) {
            for (const LayoutCorpus::ShownFile& file : title.files)
                ASSERT_TRUE(distinct.contains(file.path)) << LayoutGenerator::nameOf(combination).toStdString();
        }
        for (const QString& file : generated.leaving)
            ASSERT_TRUE(distinct.contains(file)) << LayoutGenerator::nameOf(combination).toStdString();
    }
}

} // namespace

} // namespace GeneratedLayoutsSuite
