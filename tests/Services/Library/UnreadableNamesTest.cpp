// Names that are no valid UTF-8 (written by another system in Latin-1): decoded, they would name
// another file, or none. They are left out of what the library records and said so, never recorded
// under a path that does not exist.
#include "ByteNames.h"
#include "Services/Library/DirectoryListing.h"
#include "Services/Library/LibraryScanner.h"
#include "Services/Library/VideoCompanions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 UnreadableMiB = 1024 * 1024;

class UnreadableNamesTest : public ::testing::Test
{
protected:
    void TearDown() override { ByteNames::removeTree(m_dir.path()); }

    /// A sparse file or a folder at `relative`, given as the file system's bytes.
    void file(const QByteArray& relative, qint64 size = 700 * UnreadableMiB) const
    {
        ByteNames::file(QFile::encodeName(m_dir.path()) + '/' + relative, size);
    }

    void folder(const QByteArray& relative) const
    {
        ByteNames::folder(QFile::encodeName(m_dir.path()) + '/' + relative);
    }

    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }

    QTemporaryDir m_dir;
};

QStringList missingFiles(const ScanReport& report)
{
    QStringList missing;
    for (const ScannedMedia& media : report.media) {
        for (const ScannedFile& file : media.files) {
            if (!QFileInfo::exists(file.url))
                missing.append(file.url);
        }
    }
    return missing;
}

} // namespace

// Lying in the film folder, in a film's folder or in a show's, as a file or as a folder: each is
// named in the scan's warnings, and the readable ones beside them are recorded as ever.
TEST_F(UnreadableNamesTest, TheScanRecordsNoPathThatDoesNotExistAndSaysWhatItLeftOut)
{
    ASSERT_TRUE(QDir().mkpath(path(u"Films/Amélie (2001)"_s)));
    ASSERT_TRUE(QDir().mkpath(path(u"Series/Dark"_s)));
    file("Films/Caf\xe9 de Flore (2011).avi");
    folder("Films/L\xe9on (1994)");
    file("Films/L\xe9on (1994)/Leon.1994.mkv");
    file("Films/Am\xc3\xa9lie (2001)/Am\xe9lie.2001.mkv");
    file("Films/Am\xc3\xa9lie (2001)/Amelie.2001.720p.mkv", 300 * UnreadableMiB);
    file("Films/Heat.1995.mkv");
    file("Films/Caf\xe9.nfo", 1);
    file("Series/Dark/Dark.S01E01.mkv");
    file("Series/Dark/Dark.S01E02.Cha\xeene.mkv");

    const auto report = LibraryScanner {}.scan(path(u"Films"_s), path(u"Series"_s));

    ASSERT_TRUE(report.ok());
    EXPECT_TRUE(missingFiles(report.value()).isEmpty()) << missingFiles(report.value()).join(u'\n').toStdString();
    QStringList titles;
    for (const ScannedMedia& media : report.value().media)
        titles.append(media.title + u' ' + QString::number(media.files.size()));
    EXPECT_EQ(titles, QStringList({ u"Amélie 1"_s, u"Heat 1"_s, u"Dark 1"_s }));
    const QString nameOf = u"Ignoré (nom de fichier illisible)\u00a0: "_s;
    EXPECT_EQ(report.value().warnings,
        QStringList({ nameOf + u"Caf\ufffd de Flore (2011).avi"_s,
            u"Ignoré (nom de dossier illisible)\u00a0: L\ufffdon (1994)"_s,
            nameOf + u"Amélie (2001)/Am\ufffdlie.2001.mkv"_s, nameOf + u"Dark/Dark.S01E02.Cha\ufffdne.mkv"_s }));
}

// The subtitle files that follow a video when it is renamed or trashed are read from the same
// listing: one whose name is no text never stands for a path that does not exist.
TEST_F(UnreadableNamesTest, TheSubtitleFilesOfAVideoAreOnlyFilesThatExist)
{
    file("Caf\xe9.mkv");
    file("Caf\xe9.fr.srt", 1);
    file("Film.mkv");
    file("Film.fr.srt", 1);

    const DirectoryListing::Listing listing = DirectoryListing::listing(m_dir.path());
    const QList<VideoCompanions::Claim> claims = VideoCompanions::claims(DirectoryListing::entries(m_dir.path()));

    ASSERT_EQ(claims.size(), 1);
    EXPECT_EQ(claims.first().companion.path, path(u"Film.fr.srt"_s));
    EXPECT_EQ(claims.first().videos, QStringList { u"Film.mkv"_s });
    QStringList readable;
    for (const DirectoryEntry& entry : listing.entries) {
        readable.append(entry.name);
        EXPECT_TRUE(QFileInfo::exists(entry.path)) << entry.path.toStdString();
    }
    EXPECT_EQ(readable, QStringList({ u"Film.fr.srt"_s, u"Film.mkv"_s }));
    EXPECT_EQ(listing.unreadable.size(), 2);
}
