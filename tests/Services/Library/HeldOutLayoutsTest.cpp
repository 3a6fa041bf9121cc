// The held-out layouts, each through six checks: (a) the scan; (b) one pass of the reconciler;
// (c) its files arriving one per pass in the row's order; (d) in the reverse order; (e) after (c),
// the files that leave deleted with a pass each; (f) the kind's folder reached through a symbolic
// link. Titles compare by a loose key (case, accents and punctuation set aside); files, their
// order, parts, seasons and episodes exactly; years where the row gives them. Each layout prints
// one line naming the checks it fails, and the suite ends with each family's counts.
//
// A layout read as expected once stays so. Those still read otherwise are listed with why: they
// must still fail, so that one a change reads right is seen and leaves the list.
#include "HeldOutLayouts.h"

#include "LayoutFolder.h"

#include <array>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;
using LayoutCorpus::Layout;
using LayoutCorpus::LayoutFolder;
using LayoutCorpus::ShownTitle;

namespace {

/// One held-out layout and the family it belongs to.
struct HeldOutRow
{
    QString family;
    QString group;
    qsizetype index = 0;
    Layout layout;
};

void PrintTo(const HeldOutRow& row, std::ostream* out)
{
    *out << row.family.toStdString() << " #" << row.index << ' ' << row.layout.what;
}

QList<HeldOutRow> heldOutRows()
{
    QList<HeldOutRow> rows;
    for (const HeldOutLayouts::Family& family : HeldOutLayouts::families()) {
        const QList<Layout> layouts = family.layouts();
        for (qsizetype index = 0; index < layouts.size(); ++index)
            rows.append(
                { QString::fromLatin1(family.name), QString::fromLatin1(family.group), index, layouts.at(index) });
    }
    return rows;
}

constexpr std::size_t CheckCount = 6;
constexpr std::array<char, CheckCount> CheckLetters { 'a', 'b', 'c', 'd', 'e', 'f' };
constexpr std::size_t LeavingCheck = 4;

/// A title's name with case, accents and punctuation set aside: "Kill Bill: Vol. 1" and
/// "kill bill vol 1" read alike.
QString looseKey(const QString& title)
{
    QString folded;
    for (const QChar c : title.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        folded += c.isLetterOrNumber() ? c.toCaseFolded() : QChar(u' ');
    }
    return folded.simplified();
}

/// A title described under its loose key. Its files go in the order they play: a film's parts,
/// a show's episodes; the files of one episode, which have no order, by name.
QString keyed(const ShownTitle& title)
{
    QList<LayoutCorpus::ShownFile> files = title.files;
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return std::tuple(a.part.value_or(0), a.season.value_or(-1), a.episode.value_or(-1), a.path)
            < std::tuple(b.part.value_or(0), b.season.value_or(-1), b.episode.value_or(-1), b.path);
    });
    return LayoutCorpus::describedTitle(looseKey(title.title), files, title.kind);
}

/// A title of the row as the scan would show it: "path 1x2" read back into its season and episode,
/// a film's files numbered as its parts.
ShownTitle shown(const LayoutCorpus::Title& title, MediaKind kind)
{
    ShownTitle shown { {}, title.title, title.year, kind, {} };
    for (qsizetype index = 0; index < title.files.size(); ++index) {
        const QString& file = title.files.at(index);
        if (kind == MediaKind::series) {
            const QString numbers = file.section(u' ', -1);
            shown.files.append({ file.section(u' ', 0, -2), std::nullopt, numbers.section(u'x', 0, 0).toLongLong(),
                numbers.section(u'x', 1).toLongLong() });
        } else {
            const bool parts = title.files.size() > 1;
            shown.files.append({ file, parts ? std::optional<qint64>(index + 1) : std::nullopt, {}, {} });
        }
    }
    return shown;
}

/// The titles the row expects that the given ones miss, and the years they miss.
QString difference(const QList<ShownTitle>& given, const QList<LayoutCorpus::Title>& wanted, MediaKind kind)
{
    std::multimap<QString, const ShownTitle*> givenByKey;
    for (const ShownTitle& title : given)
        givenByKey.emplace(keyed(title), &title);
    QStringList missing;
    QStringList years;
    for (const LayoutCorpus::Title& title : wanted) {
        const auto found = givenByKey.find(keyed(shown(title, kind)));
        if (found == givenByKey.end()) {
            missing.append(LayoutCorpus::expectedTitles({ title }, kind).constFirst());
            continue;
        }
        const std::optional<qint64> year = found->second->year;
        if (title.year && year != title.year)
            years.append(title.title + u" year "_s + (year ? QString::number(*year) : u"none"_s) + u" for "_s
                + QString::number(*title.year));
        givenByKey.erase(found);
    }
    QStringList extra;
    for (const auto& [key, title] : givenByKey)
        extra.append(LayoutCorpus::describedTitle(title->title, title->files, title->kind));
    if (missing.isEmpty() && extra.isEmpty())
        return years.join(u"; "_s);
    return u"gave [%1] for [%2]"_s.arg(extra.join(u" | "_s), missing.join(u" | "_s));
}

/// The stored titles' records by loose key, for the keys that name one title only.
std::map<QString, QString> recordsOf(const QList<ShownTitle>& titles)
{
    std::map<QString, QString> records;
    std::map<QString, int> counts;
    for (const ShownTitle& title : titles) {
        records[looseKey(title.title)] = title.id;
        ++counts[looseKey(title.title)];
    }
    for (const auto& [key, count] : counts) {
        if (count > 1)
            records.erase(key);
    }
    return records;
}

/// The first title whose record changed from `before` to `after`, empty when none did.
QString lostRecord(const std::map<QString, QString>& before, const std::map<QString, QString>& after)
{
    for (const auto& [key, id] : after) {
        const auto earlier = before.find(key);
        if (earlier != before.end() && earlier->second != id)
            return key;
    }
    return {};
}

/// The reason a check fails, empty when it passes: the folder's own problems first.
QString outcome(const LayoutFolder& folder, const QString& difference)
{
    if (!folder.problems().isEmpty())
        return u"problems: "_s + folder.problems().join(u"; "_s);
    return difference;
}

QString scanCheck(const Layout& layout)
{
    LayoutFolder folder(layout);
    folder.addAll();
    const ScanReport report = folder.scanned();
    return outcome(folder, difference(folder.titlesOf(report), layout.titles, layout.kind));
}

QString onePassCheck(const Layout& layout, bool linkedRoot)
{
    LayoutFolder folder(layout, linkedRoot);
    folder.addAll();
    folder.scannedAndStored();
    return outcome(folder, difference(folder.storedTitles(), layout.titles, layout.kind));
}

/// Files arriving one per pass in `order`, each title keeping the record it was first given; then
/// a pass over nothing new must change nothing.
QString arrivingCheck(LayoutFolder& folder, const Layout& layout, const QList<qsizetype>& order)
{
    std::map<QString, QString> firstRecords;
    for (const qsizetype index : order) {
        folder.add(index);
        folder.scannedAndStored();
        firstRecords.merge(recordsOf(folder.storedTitles()));
    }
    const QList<ShownTitle> arrived = folder.storedTitles();
    const QString different = difference(arrived, layout.titles, layout.kind);
    if (!different.isEmpty())
        return outcome(folder, different);
    const QString lost = lostRecord(firstRecords, recordsOf(arrived));
    if (!lost.isEmpty())
        return outcome(folder, lost + u" lost its record as files arrived"_s);
    folder.scannedAndStored();
    const QString again = difference(folder.storedTitles(), layout.titles, layout.kind);
    return outcome(folder, again.isEmpty() ? QString() : u"a pass over nothing new: "_s + again);
}

/// After the files arrived, those that leave go with a pass each; a title that stays keeps its record.
QString leavingCheck(LayoutFolder& folder, const Layout& layout)
{
    const std::map<QString, QString> before = recordsOf(folder.storedTitles());
    for (const QString& file : layout.leaving) {
        folder.remove(file);
        folder.scannedAndStored();
    }
    const QList<ShownTitle> after = folder.storedTitles();
    const QString left = difference(after, layout.afterLeaving, layout.kind);
    if (!left.isEmpty())
        return outcome(folder, left);
    const QString lost = lostRecord(before, recordsOf(after));
    return outcome(folder, lost.isEmpty() ? QString() : lost + u" stayed but lost its record"_s);
}

/// Each check's reason for failing, empty when it passes; none for a check that does not apply.
std::array<std::optional<QString>, CheckCount> checked(const Layout& layout)
{
    QList<qsizetype> order;
    for (qsizetype index = 0; index < layout.files.size(); ++index)
        order.append(index);
    QList<qsizetype> reversed(order.crbegin(), order.crend());
    std::array<std::optional<QString>, CheckCount> reasons;
    reasons[0] = scanCheck(layout);
    reasons[1] = onePassCheck(layout, false);
    LayoutFolder inOrder(layout);
    reasons[2] = arrivingCheck(inOrder, layout, order);
    LayoutFolder inReverse(layout);
    reasons[3] = arrivingCheck(inReverse, layout, reversed);
    if (!layout.leaving.isEmpty())
        reasons[LeavingCheck] = reasons[2]->isEmpty() ? leavingCheck(inOrder, layout) : u"not reached"_s;
    reasons[5] = onePassCheck(layout, true);
    return reasons;
}

/// The layouts the scanner reads otherwise, by family and index, with what it does instead.
const std::map<QString, const char*>& readOtherwise()
{
    static const std::map<QString, const char*> layouts {
        { u"AnimeShelves_9"_s, "a show's name is shown without its year, which keeps the shows apart" },
        { u"AnimeShelves_2"_s, "a show's folder names it, shorter than its release's title" },
        { u"LinkedFolders_9"_s, "a show's folder names it, shorter than its release's title" },
        { u"AnimeSequelSeasons_18"_s, "a show's folder names it, shorter than its release's title" },
    };
    return layouts;
}

QString rowName(const HeldOutRow& row)
{
    return row.family + u'_' + QString::number(row.index);
}

/// How many layouts of a family pass each check, out of those it applies to.
struct Tally
{
    QString group;
    int layouts = 0;
    int passingAll = 0;
    std::array<int, CheckCount> passed {};
    std::array<int, CheckCount> applied {};
};

class HeldOutLayouts : public ::testing::TestWithParam<HeldOutRow>
{
public:
    static void TearDownTestSuite()
    {
        for (const auto& [family, tally] : tallies()) {
            std::cout << "[HeldOut] " << tally.group.toStdString() << ' ' << family.toStdString() << ": "
                      << tally.passingAll << '/' << tally.layouts << " read as a user expects;";
            for (std::size_t check = 0; check < CheckCount; ++check)
                std::cout << ' ' << CheckLetters.at(check) << ' ' << tally.passed.at(check) << '/'
                          << tally.applied.at(check);
            std::cout << '\n';
        }
    }

protected:
    static std::map<QString, Tally>& tallies()
    {
        static std::map<QString, Tally> counted;
        return counted;
    }

    /// Counts the row and prints its line; the failures, "c: reason" each.
    static QStringList recorded(const HeldOutRow& row, const std::array<std::optional<QString>, CheckCount>& reasons)
    {
        Tally& tally = tallies()[row.family];
        tally.group = row.group;
        ++tally.layouts;
        QStringList failures;
        for (std::size_t check = 0; check < CheckCount; ++check) {
            if (!reasons.at(check))
                continue;
            ++tally.applied.at(check);
            if (reasons.at(check)->isEmpty())
                ++tally.passed.at(check);
            else
                failures.append(QChar::fromLatin1(CheckLetters.at(check)) + u": "_s + *reasons.at(check));
        }
        if (failures.isEmpty())
            ++tally.passingAll;
        std::cout << "[HeldOut] " << row.family.toStdString() << " #" << row.index << " (" << row.layout.what
                  << "): " << (failures.isEmpty() ? "ok" : failures.join(u" || "_s).toStdString()) << '\n';
        return failures;
    }
};

TEST_P(HeldOutLayouts, ReadAsAUserExpects)
{
    const HeldOutRow& row = GetParam();

    const QStringList failures = recorded(row, checked(row.layout));

    const auto otherwise = readOtherwise().find(rowName(row));
    if (otherwise != readOtherwise().end())
        EXPECT_FALSE(failures.isEmpty()) << "now read as expected, no longer: " << otherwise->second;
    else
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Conventions, HeldOutLayouts, ::testing::ValuesIn(heldOutRows()),
    [](const ::testing::TestParamInfo<HeldOutRow>& info) { return rowName(info.param).toStdString(); });

} // namespace
