/*
 * Checks the folder where subtitles are kept: how names are formed and refused, which stored file
 * is found, and what saving, measuring and clearing do to the disk. Each test that touches the
 * disk first makes a sandbox, which must outlive every store call because the folder's location
 * depends on it. Files are mostly planted directly, so lookups and removals are tested apart from
 * saving.
 */
#include "Services/Subtitles/SubtitleStore.h"

#include "LogCapture.h"
#include "Platform/AppPaths.h"
#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Writes exactly this many bytes without going through SubtitleStore::save, so any name and size
// can be planted. The file is flushed and closed on return.
void store(const QString& name, int bytes)
{
    QDir().mkpath(SubtitleStore::directory());
    QFile file(QDir(SubtitleStore::directory()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

QString contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(SubtitleStore, ExistingNeedsSixtyFiveBytesAndTriesFormatsInOrder)
{
    TestSandbox sandbox;
    EXPECT_EQ(SubtitleStore::existing("F42", "fr"), std::nullopt);

    store("F42.fr.vtt", 64);
    EXPECT_EQ(SubtitleStore::existing("F42", "fr"), std::nullopt) << "64 bytes is a failed download";

    // At 65 bytes the ass file is just large enough to count, yet srt is tried first and wins.
    store("F42.fr.ass", 65);
    store("F42.fr.srt", 200);
    // The language is lowercased and cut at its region, so "FR-ca" finds the "fr" file.
    const auto found = SubtitleStore::existing("F42", "FR-ca");
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->endsWith("/Vimbo/Sous-titres/F42.fr.srt"));
    EXPECT_TRUE(found->startsWith(sandbox.root()));
}

TEST(SubtitleStore, FileNames)
{
    // An unknown or empty format falls back to srt, while a doubtful language or id gives no name
    // at all. A region is cut off, but "fr/../../x" is refused whole and not trimmed to "fr". Ids
    // may hold hyphens, as the long one shows, but no dot or slash and not nothing.
    const std::tuple<const char*, const char*, const char*, std::optional<QString>> cases[] = {
        { "F42", "pt-BR", "SRT", "F42.pt.srt" },
        { "F42", "fr", "idx", "F42.fr.srt" },
        { "F42", "fr", "", "F42.fr.srt" },
        { "F42", "fr", "Vtt", "F42.fr.vtt" },
        { "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", " fr ", "ass", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F.fr.ass" },
        // What the user typed or what came from afar never makes a path of its own.
        { "F42", "fr/../../x", "srt", std::nullopt },
        { "F42", "f", "srt", std::nullopt },
        { "F42", "français", "srt", std::nullopt },
        { "F42", "", "srt", std::nullopt },
        { "../F42", "fr", "srt", std::nullopt },
        { "F4.2", "fr", "srt", std::nullopt },
        { "", "fr", "srt", std::nullopt },
    };
    for (const auto& [id, language, format, expected] : cases)
        EXPECT_EQ(SubtitleStore::fileName(QString::fromUtf8(id), QString::fromUtf8(language), format), expected)
            << id << " " << language;
}

TEST(SubtitleStore, SavesUtf8AndReplaces)
{
    TestSandbox sandbox;
    const auto first = SubtitleStore::save(QStringLiteral("première"), "F42", "fr-FR", "srt");
    // Region and capitals differ from the first call but lead to the same name, so this replaces
    // the first text.
    const auto second = SubtitleStore::save(QStringLiteral("seconde é"), "F42", "fr", "SRT");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(contentOf(*second), QStringLiteral("seconde é"));

    LogCapture log;
    EXPECT_EQ(SubtitleStore::save("x", "F42", "../../x", "srt"), std::nullopt);
    EXPECT_TRUE(log.contains("Sous‑titres non enregistrés"));
    // The refused save left nothing behind, and neither did the replacement.
    EXPECT_EQ(QDir(SubtitleStore::directory()).entryList(QDir::Files), QStringList { "F42.fr.srt" });
}

TEST(SubtitleStore, SaveFailsWhenTheFolderCannotBeMade)
{
    TestSandbox sandbox;
    // An ordinary file under the folder's name, so creating the folder fails.
    QFile blocker(SubtitleStore::directory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder should be";
    blocker.close();
    LogCapture log;
    EXPECT_EQ(SubtitleStore::save(QString(100, u'x'), "F42", "fr", "srt"), std::nullopt);
    EXPECT_TRUE(log.contains("Sous‑titres non enregistrés"));
}

TEST(SubtitleStore, RemovesOtherFormatsOfOneFileAndLanguage)
{
    TestSandbox sandbox;
    for (const char* name : { "F42.fr.srt", "F42.fr.vtt", "F42.fr.ass", "F42.en.srt", "F43.fr.srt" })
        store(name, 100);
    // The format to keep is matched whatever its case. Another language of F42 and another file's
    // French subtitle both stay.
    SubtitleStore::removeOtherFormats("F42", "fr", "ASS");
    EXPECT_EQ(QDir(SubtitleStore::directory()).entryList(QDir::Files, QDir::Name),
        QStringList({ "F42.en.srt", "F42.fr.ass", "F43.fr.srt" }));
}

TEST(SubtitleStore, DiskUsageCountsTheFilesOfTheFolder)
{
    TestSandbox sandbox;
    EXPECT_EQ(SubtitleStore::diskUsage(), 0);
    store("F1.fr.srt", 1000);
    store("F2.fr.srt", 2000);
    store("quota.json", 60);
    store(".cache", 7);
    // Made by hand because store() creates only the top folder.
    QDir(SubtitleStore::directory()).mkdir("dossier");
    store("dossier/inside.srt", 5000);
    // 1000 + 2000 + 60 + 7: the service's own files and hidden ones count, the content of a
    // subfolder does not.
    EXPECT_EQ(SubtitleStore::diskUsage(), 3067);
}

TEST(SubtitleStore, RemoveAllDeletesOnlyItsOwnFolder)
{
    TestSandbox sandbox;
    SubtitleStore::removeAll(); // no folder: nothing to do
    store("F1.fr.srt", 100);
    store("etat.json", 10);
    const QString neighbour = QDir(AppPaths::supportDirectory()).filePath("vimbo.sqlite");
    // Opening for writing creates an empty file, closed again as the temporary goes away.
    QFile(neighbour).open(QIODevice::WriteOnly);
    const QString precious = sandbox.path("documents/precieux.txt");
    QFile(precious).open(QIODevice::WriteOnly);
    // The link leads to the folder holding the precious file, so a removal that walked through it
    // would delete that file.
    ASSERT_TRUE(QFile::link(QFileInfo(precious).absolutePath(), SubtitleStore::directory() + "/lien"));

    SubtitleStore::removeAll();

    EXPECT_FALSE(QDir(SubtitleStore::directory()).exists());
    EXPECT_TRUE(QFile::exists(neighbour));
    EXPECT_TRUE(QFile::exists(precious)) << "a link inside is removed, not followed";
}

TEST(SubtitleStore, RemoveAllNeverFollowsALinkInPlaceOfTheFolder)
{
    TestSandbox sandbox;
    const QString precious = sandbox.path("documents/precieux.txt");
    QFile(precious).open(QIODevice::WriteOnly);
    // Here the store folder itself is the link, and clearing must remove the link while leaving
    // its target whole.
    ASSERT_TRUE(QFile::link(QFileInfo(precious).absolutePath(), SubtitleStore::directory()));

    SubtitleStore::removeAll();

    EXPECT_TRUE(QFile::exists(precious));
    // QFileInfo::exists follows links and the target is still there, so false means the link
    // itself is gone.
    EXPECT_FALSE(QFileInfo(SubtitleStore::directory()).exists());
}

} // namespace
