// Every layout of the corpus gives its titles, each with its files in order: as the scan reads it,
// as the database holds it after one pass, after passes made as its files arrived one by one in
// either order, and once some have left. At each pass the database holds what that pass's scan read.
#include "LayoutFolder.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;
using LayoutCorpus::Layout;

namespace {

/// Titles one a line, as a failure shows them.
std::string lines(const QStringList& titles)
{
    return "\n" + titles.join(u'\n').toStdString() + "\n";
}

/// Titles described, sorted.
QStringList described(const QList<LayoutCorpus::ShownTitle>& titles)
{
    QStringList described;
    for (const LayoutCorpus::ShownTitle& title : titles)
        described.append(LayoutCorpus::describedTitle(title.title, title.files, title.kind));
    described.sort();
    return described;
}

QStringList expected(const Layout& layout)
{
    return LayoutCorpus::expectedTitles(layout.titles, layout.kind);
}

/// Each title's files in one order, whatever order they were listed in: what a scan and the database
/// hold compared, files of one episode being in no particular order.
QStringList filesInOneOrder(QStringList titles)
{
    for (QString& title : titles) {
        const qsizetype colon = title.indexOf(u": "_s);
        QStringList files = title.sliced(colon + 2).split(u", "_s);
        files.sort();
        title = title.first(colon + 2) + files.join(u", "_s);
    }
    titles.sort();
    return titles;
}

/// The years the layout gives, each as "title (year)".
QStringList expectedYears(const Layout& layout)
{
    QStringList years;
    for (const LayoutCorpus::Title& title : layout.titles) {
        if (title.year)
            years.append(title.title + u" ("_s + QString::number(*title.year) + u')');
    }
    years.sort();
    return years;
}

class LibraryLayoutCorpus : public ::testing::TestWithParam<Layout>
{
protected:
    void SetUp() override
    {
        m_folder.emplace(GetParam());
        // Root enters every folder, so locked folders are read as an ordinary user, who must reach them.
        if (const auto why = Unprivileged::cannotReach(m_folder->sandbox()); why && !GetParam().unopenable.isEmpty())
            GTEST_SKIP() << *why;
    }
    void TearDown() override { EXPECT_EQ(lines(m_folder->problems()), lines({})); }

    /// One pass, after which the database holds what its scan read.
    void passHoldingTheScan(const char* after)
    {
        const ScanReport report = m_folder->scannedAndStored();
        EXPECT_EQ(
            lines(filesInOneOrder(describedStore())), lines(filesInOneOrder(described(m_folder->titlesOf(report)))))
            << after;
    }

    QStringList describedStore() const { return described(m_folder->storedTitles()); }

    std::optional<LayoutCorpus::LayoutFolder> m_folder;
};

TEST_P(LibraryLayoutCorpus, TheScanGivesEveryTitleWithItsFilesInOrder)
{
    const Layout& layout = GetParam();
    m_folder->addAll();

    const ScanReport report = m_folder->scanned();

    EXPECT_EQ(lines(described(m_folder->titlesOf(report))), lines(expected(layout)));
    QStringList years;
    for (const ScannedMedia& media : report.media) {
        if (media.year)
            years.append(media.title + u" ("_s + QString::number(*media.year) + u')');
    }
    for (const QString& year : expectedYears(layout))
        EXPECT_TRUE(years.contains(year)) << year.toStdString() << " among " << years.join(u", "_s).toStdString();
    for (const QString& file : layout.warned) {
        EXPECT_TRUE(std::any_of(report.warnings.cbegin(), report.warnings.cend(),
            [&file](const QString& warning) { return warning.contains(file); }))
            << file.toStdString() << " unnamed in: " << report.warnings.join(u'\n').toStdString();
    }
    for (const QString& warning : report.warnings) {
        EXPECT_TRUE(std::any_of(layout.warned.cbegin(), layout.warned.cend(), [&warning](const QString& file) {
            return warning.contains(file);
        })) << warning.toStdString();
    }
}

TEST_P(LibraryLayoutCorpus, OnePassStoresEveryTitleWithItsFilesInOrder)
{
    m_folder->addAll();

    m_folder->scannedAndStored();

    EXPECT_EQ(lines(describedStore()), lines(expected(GetParam())));
}

// Files that arrive one by one, a scan after each, end as the same titles as when they came at once,
// in the order they are listed and in the reverse order.
TEST_P(LibraryLayoutCorpus, FilesArrivingOneByOneEndAsTheSameTitles)
{
    for (qsizetype index = 0; index < GetParam().files.size(); ++index) {
        m_folder->add(index);
        passHoldingTheScan(GetParam().files.at(index).toUtf8().constData());
    }

    EXPECT_EQ(lines(describedStore()), lines(expected(GetParam())));
    // And a scan of nothing new changes none of it.
    m_folder->scannedAndStored();
    EXPECT_EQ(lines(describedStore()), lines(expected(GetParam())));
}

TEST_P(LibraryLayoutCorpus, FilesArrivingOneByOneInReverseEndAsTheSameTitles)
{
    for (qsizetype index = GetParam().files.size() - 1; index >= 0; --index) {
        m_folder->add(index);
        passHoldingTheScan(GetParam().files.at(index).toUtf8().constData());
    }

    EXPECT_EQ(lines(describedStore()), lines(expected(GetParam())));
}

// Files deleted one by one once all have arrived, a scan after each, leave the titles the rest make.
class LibraryLayoutCorpusLeaving : public LibraryLayoutCorpus
{
};

TEST_P(LibraryLayoutCorpusLeaving, FilesLeavingOneByOneLeaveTheTitlesTheRestMake)
{
    m_folder->addAll();
    m_folder->scannedAndStored();
    for (const QString& file : GetParam().leaving) {
        m_folder->remove(file);
        passHoldingTheScan(file.toUtf8().constData());
    }

    EXPECT_EQ(lines(describedStore()), lines(LayoutCorpus::expectedTitles(GetParam().afterLeaving, GetParam().kind)));
}

// A film the user watched, rated and commented, whose files give way to another copy however it is
// named: the copy arriving before the old one leaves, a pass each, or in its place in one pass. The
// film keeps its record, and with it every mark.
class LibraryLayoutCorpusUpgrade : public LibraryLayoutCorpus
{
protected:
    void markTheFilesBeforeTheUpgrade()
    {
        const Layout& layout = GetParam();
        for (qsizetype index = 0; index < layout.files.size(); ++index) {
            if (!layout.upgradedBy.contains(layout.files.at(index)))
                m_folder->add(index);
        }
        m_folder->scannedAndStored();
        m_folder->markEveryTitle();
    }

    void addTheUpgrade()
    {
        const Layout& layout = GetParam();
        for (const QString& file : layout.upgradedBy)
            m_folder->add(layout.files.indexOf(file));
    }

    void expectTheMarksKept()
    {
        EXPECT_EQ(
            lines(describedStore()), lines(LayoutCorpus::expectedTitles(GetParam().afterLeaving, GetParam().kind)));
        EXPECT_EQ(lines(m_folder->titlesWithoutTheirMarks()), lines({}));
    }
};

TEST_P(LibraryLayoutCorpusUpgrade, ACopyArrivingBeforeTheOldLeavesKeepsTheMarks)
{
    markTheFilesBeforeTheUpgrade();

    addTheUpgrade();
    passHoldingTheScan("the upgrade arrived");
    for (const QString& file : GetParam().leaving) {
        m_folder->remove(file);
        passHoldingTheScan(file.toUtf8().constData());
    }

    expectTheMarksKept();
}

TEST_P(LibraryLayoutCorpusUpgrade, ACopyInTheOldOnesPlaceKeepsTheMarks)
{
    markTheFilesBeforeTheUpgrade();

    for (const QString& file : GetParam().leaving)
        m_folder->remove(file);
    addTheUpgrade();
    passHoldingTheScan("the upgrade in place");

    expectTheMarksKept();
}

// A disk unplugged, a folder that may no longer be entered: the next pass keeps every title and file
// they held as it was, with the records the user's marks hang on; back, they are the same titles.
class LibraryLayoutCorpusOutOfReach : public LibraryLayoutCorpus
{
};

TEST_P(LibraryLayoutCorpusOutOfReach, WhatCannotBeReachedKeepsItsTitlesAndTheyComeBackWhole)
{
    m_folder->setLocked(false);
    m_folder->addAll();
    m_folder->scannedAndStored();
    const QStringList before = m_folder->storedRecords();

    m_folder->setPlugged(false);
    m_folder->setLocked(true);
    const ScanReport away = m_folder->scannedAndStored();
    EXPECT_EQ(lines(m_folder->storedRecords()), lines(before)) << "out of reach";
    for (const QString& target : GetParam().unplugged + GetParam().unopenable)
        EXPECT_FALSE(away.warnings.isEmpty()) << target.toStdString() << " out of reach unsaid";

    m_folder->setPlugged(true);
    m_folder->setLocked(false);
    m_folder->scannedAndStored();
    EXPECT_EQ(lines(m_folder->storedRecords()), lines(before)) << "back";
}

// A link made anew to another target: between two passes the titles follow it; while a scan reads the
// library (gone as the link is listed, back once its folder was to be read), that scan loses none of
// what the link held, says so, and the next pass follows the new target.
class LibraryLayoutCorpusSwapped : public LibraryLayoutCorpus
{
};

TEST_P(LibraryLayoutCorpusSwapped, ALinkMadeAnewBetweenTwoPassesGivesItsNewTargetsTitles)
{
    m_folder->addAll();
    m_folder->scannedAndStored();

    m_folder->swapLinks();
    m_folder->scannedAndStored();

    EXPECT_EQ(lines(describedStore()), lines(LayoutCorpus::expectedTitles(GetParam().afterSwap, GetParam().kind)));
}

TEST_P(LibraryLayoutCorpusSwapped, ALinkMadeAnewWhileAScanReadsLosesNothing)
{
    m_folder->addAll();
    m_folder->scannedAndStored();
    const QStringList before = m_folder->storedRecords();

    // The first check is the library folder's own listing's; the second, that of its only folder.
    const ScanReport during = m_folder->scannedAndStored([this](int check) {
        if (check == 2)
            m_folder->removeSwappedLinks();
        else if (check == 3)
            m_folder->swapLinks();
    });
    EXPECT_EQ(lines(m_folder->storedRecords()), lines(before));
    for (const LayoutCorpus::Link& link : GetParam().swapped) {
        EXPECT_TRUE(std::any_of(during.warnings.cbegin(), during.warnings.cend(),
            [&link](const QString& warning) { return warning.endsWith(link.path); }))
            << link.path.toStdString() << " unnamed in: " << during.warnings.join(u'\n').toStdString();
    }

    m_folder->scannedAndStored();
    EXPECT_EQ(lines(describedStore()), lines(LayoutCorpus::expectedTitles(GetParam().afterSwap, GetParam().kind)));
}

/// The layouts of the corpus that `wanted` keeps.
template <typename Wanted> QList<Layout> layoutsWhere(Wanted wanted)
{
    QList<Layout> kept;
    for (const Layout& layout : LayoutCorpus::layouts()) {
        if (wanted(layout))
            kept.append(layout);
    }
    return kept;
}

INSTANTIATE_TEST_SUITE_P(Layouts, LibraryLayoutCorpus, ::testing::ValuesIn(LayoutCorpus::layouts()),
    [](const ::testing::TestParamInfo<Layout>& info) { return "Layout" + std::to_string(info.index); });

INSTANTIATE_TEST_SUITE_P(Layouts, LibraryLayoutCorpusLeaving,
    ::testing::ValuesIn(layoutsWhere([](const Layout& layout) { return !layout.leaving.isEmpty(); })),
    [](const ::testing::TestParamInfo<Layout>& info) { return "Leaving" + std::to_string(info.index); });

INSTANTIATE_TEST_SUITE_P(Layouts, LibraryLayoutCorpusUpgrade,
    ::testing::ValuesIn(layoutsWhere([](const Layout& layout) { return !layout.upgradedBy.isEmpty(); })),
    [](const ::testing::TestParamInfo<Layout>& info) { return "Upgrade" + std::to_string(info.index); });

INSTANTIATE_TEST_SUITE_P(Layouts, LibraryLayoutCorpusOutOfReach,
    ::testing::ValuesIn(
        layoutsWhere([](const Layout& layout) { return !layout.unplugged.isEmpty() || !layout.unopenable.isEmpty(); })),
    [](const ::testing::TestParamInfo<Layout>& info) { return "OutOfReach" + std::to_string(info.index); });

INSTANTIATE_TEST_SUITE_P(Layouts, LibraryLayoutCorpusSwapped,
    ::testing::ValuesIn(layoutsWhere([](const Layout& layout) { return !layout.swapped.isEmpty(); })),
    [](const ::testing::TestParamInfo<Layout>& info) { return "Swapped" + std::to_string(info.index); });

} // namespace
