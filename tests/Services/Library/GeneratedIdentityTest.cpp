// Two titles a user holds side by side, laid out by every convention and place of the generator's
// tables: those that must stay apart (a letter more, a remake's year, another country, a name shown
// backwards) are two titles, and « Doublons » never offers their files as copies; those that must
// meet (one title spelled two ways) are one title, or « Doublons » offers them as copies.
//
// The suite runs a sample that meets every row of the name, place and companion tables;
// VIMBO_GENERATED_LAYOUTS=all runs every pair in every combination.
#include "LayoutBuilder.h"
#include "LayoutVerdicts.h"
#include "Services/Library/DuplicateFinder.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace GeneratedIdentitySuite {

namespace {

using LayoutGenerator::Combination;
using LayoutTables::TitleRow;

/// Two titles users hold, and whether they are one.
struct Twins
{
    const char* what;
    TitleRow first;
    TitleRow second;
    bool apart;
    /// What the first one's names must hold to be told apart from the second's; a convention that
    /// writes no such name (a release's dots for a direction mark) names them alike.
    QString mark = {};
};

const QList<Twins>& filmTwins()
{
    static const QList<Twins> twins {
        { "a lone letter before a dot", { u"D.Day"_s, 2004 }, { u"Day"_s, 2004 }, true },
        { "a lone letter before a hyphen", { u"D-War"_s, 2007 }, { u"War"_s, 2007 }, true },
        { "an elided letter before a number", { u"L.627"_s, 1992 }, { u"627"_s, 1992 }, true },
        { "an article and a word alike", { u"La La Land"_s, 2016 }, { u"Land"_s, 2016 }, true },
        { "a name shown backwards", { u"He\u202Eat"_s, 1995 }, { u"Heat"_s, 1995 }, true, u"\u202E"_s },
        { "a remake", { u"Heat"_s, 1986 }, { u"Heat"_s, 1995 }, true },
        { "an abbreviation written two ways", { u"L.A. Confidential"_s, 1997 }, { u"LA Confidential"_s, 1997 }, false },
    };
    return twins;
}

const QList<Twins>& showTwins()
{
    static const QList<Twins> twins {
        { "a show and its remake", { u"House of Cards"_s, 1990 }, { u"House of Cards"_s, 2013 }, true },
        { "a show and its revival", { u"Doctor Who"_s, 1963 }, { u"Doctor Who"_s, 2005 }, true },
        { "one show's two countries", { u"The Office"_s, 2005, {}, u"US"_s }, { u"The Office"_s, 2001, {}, u"UK"_s },
            true },
    };
    return twins;
}

/// A combination laid out for one title of a pair.
LayoutGenerator::Generated laidOut(const Combination& combination, const TitleRow& title)
{
    using namespace LayoutTables;
    const bool films = combination.kind == MediaKind::movie;
    const LayoutGenerator::Rows rows { title,
        films ? filmNames().at(combination.names) : showNames().at(combination.names),
        films ? filmPlaces().at(combination.place) : showPlaces().at(combination.place),
        films ? filmCompanions().at(combination.companion) : showCompanions().at(combination.companion),
        LayoutGenerator::Event::leaving };
    return films ? LayoutGenerator::generatedFilm(rows) : LayoutGenerator::generatedShow(rows);
}

/// A laid-out title's own files: those its first expected title holds, in its order.
QStringList ownFiles(const LayoutGenerator::Generated& generated)
{
    QStringList files;
    if (!generated.expected.titles.isEmpty()) {
        for (const LayoutCorpus::ShownFile& file : generated.expected.titles.first().files)
            files.append(file.path);
    }
    return files;
}

/// Whether each name of the first title's files that the convention spells from its title holds the
/// pair's mark: a release's dots in place of a direction mark name another title.
bool keepsTheMark(const QStringList& first, const QStringList& second, const QString& mark)
{
    for (qsizetype index = 0; index < std::min(first.size(), second.size()); ++index) {
        const QString name = first.at(index).section(u'/', -1);
        if (name != second.at(index).section(u'/', -1) && !name.contains(mark))
            return false;
    }
    return true;
}

/// Both titles laid out in one library: their files, each once, and their links.
struct Pair
{
    LayoutCorpus::Layout layout;
    QSet<QString> first;
    QSet<QString> second;
    std::pair<QString, QString> alias;
};

/// The pair, or none when the convention names both titles' files alike: nothing tells them apart.
std::optional<Pair> pairOf(const Combination& combination, const Twins& twins)
{
    const LayoutGenerator::Generated first = laidOut(combination, twins.first);
    const LayoutGenerator::Generated second = laidOut(combination, twins.second);
    const QStringList firstOwn = ownFiles(first);
    const QStringList secondOwn = ownFiles(second);
    Pair pair { first.layout, { firstOwn.cbegin(), firstOwn.cend() }, { secondOwn.cbegin(), secondOwn.cend() },
        first.alias };
    pair.layout.files = first.layout.files.first(first.present);
    pair.layout.sizesMiB = first.layout.sizesMiB.first(first.present);
    for (qsizetype index = 0; index < second.present; ++index) {
        const QString& file = second.layout.files.at(index);
        if (pair.first.contains(file))
            return std::nullopt;
        if (!pair.layout.files.contains(file)) {
            pair.layout.files.append(file);
            pair.layout.sizesMiB.append(second.layout.sizesMiB.at(index));
        }
    }
    for (const LayoutCorpus::Link& link : second.layout.links) {
        if (std::none_of(pair.layout.links.cbegin(), pair.layout.links.cend(),
                [&link](const LayoutCorpus::Link& made) { return made.path == link.path; }))
            pair.layout.links.append(link);
    }
    const auto marked = [&twins](const QString& file) { return file.contains(twins.mark); };
    if (pair.first.isEmpty() || pair.second.isEmpty() || !keepsTheMark(firstOwn, secondOwn, twins.mark)
        || std::none_of(firstOwn.cbegin(), firstOwn.cend(), marked))
        return std::nullopt;
    return pair;
}

/// The stored titles holding any of the files.
QSet<QString> titlesHolding(const QList<LayoutCorpus::ShownTitle>& stored, const QSet<QString>& files)
{
    QSet<QString> titles;
    for (const LayoutCorpus::ShownTitle& title : stored) {
        for (const LayoutCorpus::ShownFile& file : title.files) {
            if (files.contains(file.path))
                titles.insert(title.id);
        }
    }
    return titles;
}

/// The library's titles with their files, as « Doublons » reads them.
QList<LibraryItem> itemsOf(VimboDatabase& database)
{
    QList<LibraryItem> items;
    const QList<Media> stored = database.allMedia().value();
    for (const Media& media : stored) {
        LibraryItem item;
        item.media = media;
        item.files = database.filesForMedia(media.id).value();
        items.append(item);
    }
    return items;
}

/// Whether « Doublons » offers a group holding files of a title of each set.
bool offeredAsCopies(VimboDatabase& database, const QSet<QString>& first, const QSet<QString>& second)
{
    for (const DuplicateGroup& group : DuplicateFinder::scan(itemsOf(database))) {
        QSet<QString> ids;
        for (const DuplicateGroup::Candidate& candidate : group.files)
            ids.insert(candidate.mediaID);
        if (ids.intersects(first) && ids.intersects(second))
            return true;
    }
    return false;
}

/// What is wrong with the pair after one pass over both titles; empty when nothing.
QString checked(const Pair& pair, const Twins& twins)
{
    LayoutCorpus::LayoutFolder folder(pair.layout);
    folder.addAll();
    folder.scannedAndStored();
    if (!folder.problems().isEmpty())
        return u"problems: "_s + folder.problems().join(u"; "_s);
    const QList<LayoutCorpus::ShownTitle> stored
        = LayoutGenerator::Verdicts::aliased(folder.storedTitles(), pair.alias);
    const QSet<QString> first = titlesHolding(stored, pair.first);
    const QSet<QString> second = titlesHolding(stored, pair.second);
    if (first.isEmpty() && second.isEmpty())
        return u"no title was read"_s;
    // One read as another copy of the other is no title of its own: they met.
    if (first.isEmpty() || second.isEmpty())
        return twins.apart ? u"one was read as a copy of the other"_s : QString();
    const bool oneTitle = first.intersects(second);
    const bool copies = offeredAsCopies(*folder.database(), first, second);
    if (twins.apart && oneTitle)
        return u"the scan made them one title"_s;
    if (twins.apart && copies)
        return u"« Doublons » offers them as copies"_s;
    if (!twins.apart && !oneTitle && !copies)
        return u"two titles « Doublons » does not offer as copies"_s;
    return {};
}

/// A pair in a combination, and the name its case takes.
struct PairRun
{
    Combination combination;
    qsizetype twins = 0;
    std::string caseName;
};

const Twins& twinsOf(const PairRun& run)
{
    return (run.combination.kind == MediaKind::movie ? filmTwins() : showTwins()).at(run.twins);
}

/// The pair and the rows it is laid out by: its convention, its place and its companion.
QString nameOf(const PairRun& run)
{
    const LayoutGenerator::Labels labels = LayoutGenerator::labelsOf(run.combination);
    return QStringList { QString::fromUtf8(twinsOf(run).what), labels.kind, labels.namesFamily + u": "_s + labels.names,
        labels.place, labels.companion }
        .join(u" · "_s);
}

void PrintTo(const PairRun& run, std::ostream* out)
{
    *out << nameOf(run).toStdString();
}

qsizetype pairsOf(MediaKind kind)
{
    return kind == MediaKind::movie ? filmTwins().size() : showTwins().size();
}

/// The rule of another work that still reads the pair otherwise, or none: each pair it names must
/// still fail, so that the rule leaves once the pairs read right.
const char* knownFailureOf(const PairRun& run)
{
    const Twins& twins = twinsOf(run);
    const LayoutTables::Place& place = LayoutTables::showPlaces().at(run.combination.place);
    const bool yearsOnly = twins.first.name == twins.second.name && twins.first.country == twins.second.country;
    if (run.combination.kind == MediaKind::series && yearsOnly && !place.ownFolder)
        return "loose episodes of one title are one show whatever year their names give (the scan's grouping of "
               "loose shows)";
    return nullptr;
}

/// Every combination that lays titles out where the library reads them, each with one pair in turn
/// (every pair with `all`), as long as a row of its name, place or companion table is not yet met.
QList<PairRun> toRun()
{
    const bool all = qEnvironmentVariable("VIMBO_GENERATED_LAYOUTS") == u"all"_s;
    QSet<QString> met;
    QList<PairRun> runs;
    qsizetype turn = 0;
    for (const Combination& combination : LayoutGenerator::allCombinations()) {
        const LayoutGenerator::Labels labels = LayoutGenerator::labelsOf(combination);
        const QStringList rows { labels.kind + u"names "_s + labels.names, labels.kind + u"place "_s + labels.place,
            labels.kind + u"companion "_s + labels.companion };
        const bool brings
            = std::any_of(rows.cbegin(), rows.cend(), [&met](const QString& row) { return !met.contains(row); });
        const bool noTitle
            = (combination.kind == MediaKind::movie ? LayoutTables::filmPlaces() : LayoutTables::showPlaces())
                  .at(combination.place)
                  .noTitle;
        if (noTitle || (!all && !brings))
            continue;
        for (const QString& row : rows)
            met.insert(row);
        const qsizetype pairs = pairsOf(combination.kind);
        for (qsizetype twins = all ? 0 : turn++ % pairs; twins < pairs; twins += all ? 1 : pairs)
            runs.append({ combination, twins, "C" + std::to_string(combination.index) + "T" + std::to_string(twins) });
    }
    return runs;
}

class GeneratedIdentity : public ::testing::TestWithParam<PairRun>
{
};

TEST_P(GeneratedIdentity, TitlesApartStayApartAndSpellingsOfOneMeet)
{
    const PairRun& run = GetParam();
    const std::optional<Pair> pair = pairOf(run.combination, twinsOf(run));
    if (!pair)
        GTEST_SKIP() << "the convention names both titles alike";

    const QString failure = checked(*pair, twinsOf(run));

    if (const char* rule = knownFailureOf(run))
        EXPECT_FALSE(failure.isEmpty()) << "read right now: remove the known failure « " << rule << " »";
    else
        EXPECT_TRUE(failure.isEmpty()) << nameOf(run).toStdString() << ": " << failure.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Conventions, GeneratedIdentity, ::testing::ValuesIn(toRun()),
    [](const ::testing::TestParamInfo<PairRun>& info) { return info.param.caseName; });

} // namespace

} // namespace GeneratedIdentitySuite
