// The duplicates sheet over real videos made by ffmpeg, read by the program's libVLC instance:
// copies whose names say nothing of their picture, one name in several folders.
#include "DiskLibraryFixture.h"
#include "GeneratedFiles.h"
#include "Maintenance/DuplicatesSheet.h"
#include "Services/Playback/PlaybackLog.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

class DuplicatePicturesTest : public DiskLibraryFixture<>
{
protected:
    /// One second of video at each size, made once per build folder.
    static QString pictures()
    {
        return GeneratedFiles::madeOnce(u"doublons-images"_s, [](const QDir& dir) {
            const auto make = [&dir](const char* size, const char* name) {
                return GeneratedFiles::ffmpeg(
                    { "-f", "lavfi", "-i", QStringLiteral("testsrc=size=%1:rate=5:duration=1").arg(QLatin1String(size)),
                        "-c:v", "libx264", "-preset", "ultrafast", dir.filePath(QLatin1String(name)) });
            };
            return make("1280x720", "720.mkv") && make("1920x1080", "1080.mkv");
        });
    }

    /// A copy of `source` at `relative` in the sandbox, recorded as a file of `media` of `size` bytes.
    QString copy(const Media& media, const QString& source, const QString& relative, qint64 size)
    {
        const QString path = sandbox.path(relative);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(QFile::copy(source, path)) << relative.toStdString();
        record(media, path, size);
        return path;
    }

    QTemporaryDir logDir;
    PlaybackLog log { { logDir.filePath(u"lecteur.log"_s), { u"--aout=dummy"_s } } };
};

// Two copies of one name in two folders, a 720p and a 1080p, and a third never written: the sheet
// tells them apart by their folders, reads each picture from the file, off the interface thread,
// and keeps the 1080p copy though the 720p one is the larger.
TEST_F(DuplicatePicturesTest, CopiesOfOneNameShowTheirFolderAndTheResolutionTheFileHolds)
{
    const QString made = pictures();
    ASSERT_FALSE(made.isEmpty()) << GeneratedFiles::whyNoMedia();
    const QString name = u"Le.Grand.Bleu.1988.mkv"_s;
    const Media first = addMedia(u"Le Grand Bleu"_s, MediaKind::movie, 175);
    const Media second = addMedia(u"Le Grand Bleu"_s, MediaKind::movie, 175);
    copy(first, made + u"/720.mkv"_s, u"Films/Le Grand Bleu (1988)/"_s + name, 2'000'000'000);
    copy(second, made + u"/1080.mkv"_s, u"Films/Le Grand Bleu copie/"_s + name, 1'000'000'000);
    addDiskFile(second, u"Films/Le Grand Bleu inachevé/"_s + name, zeros(), 3'000'000'000);
    open();
    DuplicatesSheet sheet;
    sheet.setStore(store.get());
    QMutex lock;
    QSet<QThread*> readers;
    sheet.setVideoLibrary([&]() -> VlcInstance* {
        const QMutexLocker hold(&lock);
        readers.insert(QThread::currentThread());
        return log.library();
    });

    run(sheet.scan());

    ASSERT_EQ(sheet.groups().size(), 1);
    QList<std::tuple<QString, QString, QString, bool>> rows;
    for (const QVariant& row : sheet.groupRows().first().toMap()[u"files"_s].toList()) {
        const QVariantMap file = row.toMap();
        rows.append({ file[u"filename"_s].toString(), file[u"folder"_s].toString().section(u'/', -1),
            file[u"resolution"_s].toString(), file[u"isBest"_s].toBool() });
    }
    const QList<std::tuple<QString, QString, QString, bool>> expected {
        { name, u"Le Grand Bleu copie"_s, u"1080p"_s, true },
        { name, u"Le Grand Bleu (1988)"_s, u"720p"_s, false },
        { name, u"Le Grand Bleu inachevé"_s, u"?"_s, false },
    };
    EXPECT_EQ(rows, expected);
    EXPECT_FALSE(readers.isEmpty());
    EXPECT_FALSE(readers.contains(QCoreApplication::instance()->thread())) << "read on the interface thread";
}

} // namespace

namespace {

// One copy's picture does not come in time (here libVLC is not there for it, as a parse given up on
// a loaded machine leaves it): the larger copy is not ranked last for it, shows as unread, and
// "Tout cocher sauf le meilleur" leaves it alone.
TEST_F(DuplicatePicturesTest, ACopyNotReadInTimeIsKeptByWhatIsKnownAndMarkedUnread)
{
    const QString made = pictures();
    ASSERT_FALSE(made.isEmpty()) << GeneratedFiles::whyNoMedia();
    const QString name = u"Subway.1985.mkv"_s;
    const Media film = addMedia(u"Subway"_s, MediaKind::movie, 9990);
    const QString read = copy(film, made + u"/720.mkv"_s, u"Films/Subway/"_s + name, 700'000'000);
    const QString unread = copy(film, made + u"/1080.mkv"_s, u"Films/Subway copie/"_s + name, 1'400'000'000);
    open();
    DuplicatesSheet sheet;
    sheet.setStore(store.get());
    std::atomic<int> asked = 0; // the copies are read in the order they were recorded
    sheet.setVideoLibrary([&]() -> VlcInstance* { return ++asked == 1 ? log.library() : nullptr; });

    run(sheet.scan());

    ASSERT_EQ(sheet.groups().size(), 1);
    ASSERT_EQ(asked, 2);
    QList<std::tuple<QString, QString, bool, bool>> rows;
    for (const QVariant& row : sheet.groupRows().first().toMap()[u"files"_s].toList()) {
        const QVariantMap file = row.toMap();
        rows.append({ file[u"path"_s].toString(), file[u"resolution"_s].toString(), file[u"pictureUnread"_s].toBool(),
            file[u"isBest"_s].toBool() });
    }
    const QList<std::tuple<QString, QString, bool, bool>> expected {
        { unread, u"?"_s, true, true },
        { read, u"720p"_s, false, false },
    };
    EXPECT_EQ(rows, expected);
    sheet.selectAllButBest();
    EXPECT_EQ(sheet.selectedPaths(), QStringList { read });
}

} // namespace
