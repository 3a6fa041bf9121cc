// The films of the corpus of layouts, in parts or not (a collection's, a saga's, another release's,
// a box set's), from the scan to each title's files, their order, the duplicate finder and the
// renamer, then a scan again.
#include "LayoutCorpus.h"
#include "Services/Library/DuplicateFinder.h"
#include "Services/Library/FileRenamer.h"
#include "Services/Library/FilmParts.h"
#include "Services/Library/LibraryScanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 PartMiB = 1024 * 1024;

using LayoutCorpus::Layout;
using LayoutCorpus::Title;

/// The films of the corpus of layouts.
// Two copies of one film lying side by side, two titles of one name and year, are the duplicates
// sheet's: renamed, both would take one name.
bool holdsTwoCopiesOfOneFilm(const Layout& layout)
{
    QSet<QString> films;
    for (const LayoutCorpus::Title& title : layout.titles) {
        const QString film = title.title + u'|' + QString::number(title.year.value_or(0));
        if (title.year && films.contains(film))
            return true;
        films.insert(film);
    }
    return false;
}

QList<Layout> filmLayouts()
{
    QList<Layout> films;
    for (const Layout& layout : LayoutCorpus::layouts()) {
        // A folder that may not be entered is the corpus folder's to lock.
        if (layout.kind == MediaKind::movie && !holdsTwoCopiesOfOneFilm(layout) && layout.unopenable.isEmpty())
            films.append(layout);
    }
    return films;
}

QStringList partsOf(const ScannedMedia& film)
{
    QStringList parts;
    for (const ScannedFile& file : film.files)
        parts.append(QString::number(file.part.value_or(0)));
    return parts;
}

QStringList partsOf(const LibraryItem& item)
{
    QStringList parts;
    for (const VideoFile& file : item.files)
        parts.append(QString::number(file.part.value_or(0)));
    return parts;
}

class FilmPartsLayoutTest : public ::testing::TestWithParam<Layout>
{
protected:
    void SetUp() override
    {
        const Layout& layout = GetParam();
        ASSERT_TRUE(LayoutCorpus::makeLinks(layout, m_dir.path()));
        for (qsizetype index = 0; index < layout.files.size(); ++index) {
            const QString full = QDir::cleanPath(path(layout.files.at(index)));
            QDir().mkpath(QFileInfo(full).absolutePath());
            QFile file(full);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(LayoutCorpus::sizeMiB(layout, index) * PartMiB));
        }
    }

    QString path(const QString& relative) const { return m_dir.path() + u"/Films/"_s + relative; }

    ScanReport scanned() const
    {
        auto report = LibraryScanner {}.scan(m_dir.path() + u"/Films"_s, std::nullopt);
        EXPECT_TRUE(report.ok());
        return report.ok() ? report.value() : ScanReport {};
    }

    /// Each title as "title: file (part), file (part)", its files below the film folder, sorted.
    QStringList described(const ScanReport& report) const
    {
        QStringList titles;
        for (const ScannedMedia& film : report.media) {
            QStringList files;
            for (const ScannedFile& file : film.files) {
                files.append(file.url.sliced(path(QString()).size())
                    + (file.part ? u" ("_s + QString::number(*file.part) + u')' : QString()));
            }
            titles.append(film.title + u": "_s + files.join(u", "_s));
        }
        titles.sort();
        return titles;
    }

    static QStringList described(const Layout& layout)
    {
        QStringList titles;
        for (const Title& title : layout.titles) {
            QStringList files;
            for (qsizetype part = 0; part < title.files.size(); ++part) {
                files.append(title.files.at(part)
                    + (title.files.size() > 1 ? u" ("_s + QString::number(part + 1) + u')' : QString()));
            }
            titles.append(title.title + u": "_s + files.join(u", "_s));
        }
        titles.sort();
        return titles;
    }

    /// The titles as the store holds them once identified, each as a film of its own.
    static QList<LibraryItem> identified(const ScanReport& report)
    {
        QList<LibraryItem> items;
        for (const ScannedMedia& film : report.media) {
            LibraryItem item;
            item.media.id = film.libraryKey;
            item.media.kind = film.kind;
            item.media.title = film.title;
            item.media.year = film.year;
            item.media.tmdbID = 2602 + items.size();
            item.media.metadataState = MetadataState::matched;
            for (const ScannedFile& file : film.files) {
                item.files.append(VideoFile { .id = file.url,
                    .mediaID = item.media.id,
                    .path = file.url,
                    .filename = file.fileName(),
                    .size = file.size,
                    .part = file.part });
            }
            items.append(item);
        }
        return items;
    }

    QTemporaryDir m_dir;
};

TEST_P(FilmPartsLayoutTest, EachTitleHoldsItsOwnFilmsPartsInOrder)
{
    const Layout& layout = GetParam();

    const ScanReport report = scanned();

    EXPECT_EQ(described(report), described(layout));
    QStringList named = report.warnings;
    for (const QString& file : layout.warned) {
        const auto warning = std::find_if(
            named.begin(), named.end(), [&file](const QString& text) { return text.endsWith(u' ' + file); });
        EXPECT_NE(warning, named.end()) << file.toStdString();
        if (warning != named.end())
            named.erase(warning);
    }
    EXPECT_TRUE(named.isEmpty()) << named.join(u'\n').toStdString();

    const QList<LibraryItem> items = identified(report);
    EXPECT_TRUE(DuplicateFinder::scan(items).isEmpty());
    // "Lire" starts with a title's first part.
    for (const LibraryItem& item : items) {
        ASSERT_TRUE(item.nextUpFile());
        EXPECT_EQ(item.nextUpFile()->path, item.files.first().path);
    }
}

// Each part takes the film's name and its part, and the next scan reads the renamed files back as
// the same films in the same parts: nothing for the duplicate finder either.
TEST_P(FilmPartsLayoutTest, RenamedPartsReadBackAsTheSameParts)
{
    const QList<LibraryItem> before = identified(scanned());
    ASSERT_EQ(before.size(), GetParam().titles.size());

    for (const LibraryItem& item : before) {
        const FileRenamer::Answer answer = FileRenamer::rename(item, {}, QDateTime::currentDateTimeUtc().addDays(1));
        EXPECT_TRUE(answer.outcome.skipped.isEmpty()) << item.media.title.toStdString();
    }

    const ScanReport after = scanned();
    ASSERT_EQ(after.media.size(), before.size());
    for (qsizetype index = 0; index < after.media.size(); ++index) {
        const ScannedMedia& film = after.media.at(index);
        // Two films of one name and year (a whole encode and another's parts) tell apart by their parts.
        const auto was = std::find_if(before.cbegin(), before.cend(), [&film](const LibraryItem& item) {
            return item.media.title == film.title && item.media.year == film.year
                && item.files.size() == film.files.size();
        });
        ASSERT_NE(was, before.cend()) << film.title.toStdString();
        EXPECT_EQ(partsOf(film), partsOf(*was)) << film.title.toStdString();
        for (const ScannedFile& file : film.files) {
            const QString suffix = QFileInfo(file.url).suffix();
            // A lone part keeps its marker ("HEAT_DISC1_t00.mkv" is disc 1 still), for the next to join it.
            const std::optional<int> part = film.files.size() == 1 ? FilmParts::partOf(was->files.first()) : file.part;
            EXPECT_EQ(file.fileName(),
                FileRenamer::safeFileName(FileRenamer::filmName(was->media.title, was->media.year, part), suffix));
        }
    }
    EXPECT_TRUE(DuplicateFinder::scan(identified(after)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, FilmPartsLayoutTest, ::testing::ValuesIn(filmLayouts()),
    [](const ::testing::TestParamInfo<Layout>& info) { return "Layout" + std::to_string(info.index); });

} // namespace
