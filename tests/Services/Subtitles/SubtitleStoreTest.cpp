#include "Services/Subtitles/SubtitleStore.h"

#include "TestSandbox.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void store(const QString& name, int bytes)
{
    QDir().mkpath(SubtitleStore::directory());
    QFile file(QDir(SubtitleStore::directory()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

TEST(SubtitleStore, ExistingNeedsSixtyFiveBytesAndTriesFormatsInOrder)
{
    TestSandbox sandbox;
    EXPECT_EQ(SubtitleStore::existing("F42", "fr"), std::nullopt);

    store("F42.fr.vtt", 64);
    EXPECT_EQ(SubtitleStore::existing("F42", "fr"), std::nullopt) << "64 bytes is a failed download";

    store("F42.fr.ass", 65);
    store("F42.fr.srt", 200);
    const auto found = SubtitleStore::existing("F42", "FR-ca");
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->endsWith("/Vimbo/Sous-titres/F42.fr.srt"));
    EXPECT_TRUE(found->startsWith(sandbox.root()));
}

TEST(SubtitleStore, FileNames)
{
    EXPECT_EQ(SubtitleStore::fileName("F42", "pt-BR", "SRT"), "F42.pt.srt");
    EXPECT_EQ(SubtitleStore::fileName("F42", "fr", "idx"), "F42.fr.srt");
    EXPECT_EQ(SubtitleStore::fileName("F42", "fr", ""), "F42.fr.srt");
    EXPECT_EQ(SubtitleStore::fileName("F42", "fr", "Vtt"), "F42.fr.vtt");
}

} // namespace
