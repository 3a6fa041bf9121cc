#include "Services/Account/AvatarDiscs.h"

#include "HeldPool.h"
#include "Platform/OutsideReading.h"
#include "Services/Account/SocialService.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::atomic<int> digestsOnInterface = 0;
std::atomic<int> digestsElsewhere = 0;

QByteArray countedDigest(const QString& text)
{
    ++(QThread::currentThread() == QCoreApplication::instance()->thread() ? digestsOnInterface : digestsElsewhere);
    return AvatarImage::digest(text);
}

QString avatarOf(QColor colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    return *SocialService::thumbnail(image, SocialService::AvatarSide);
}

class AvatarDiscsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        digestsOnInterface = 0;
        digestsElsewhere = 0;
    }

    /// Whether `keeping` ends, its texts settled or no longer the last.
    static bool ends(const QCoro::Task<>& keeping)
    {
        return TestWait::until([&keeping] { return keeping.isReady(); });
    }
    static void holdPictures(std::unique_ptr<HeldPool>& pictures)
    {
        pictures = std::make_unique<HeldPool>(OutsideReading::pool(OutsideReading::Lane::pictures));
    }

    AvatarDiscs discs { &countedDigest };
    QSignalSpy made { &discs, &AvatarDiscs::made };
    std::unique_ptr<HeldPool> pictures;
};

// Texts handed over together are digested off the interface thread, each decoded once however
// many accounts carry it, and told once, when the last disc is made.
TEST_F(AvatarDiscsTest, TextsHandedOverTogetherAreToldOnceAllTheirDiscsAreMade)
{
    QHash<QString, QString> avatars;
    for (int index = 0; index < 40; ++index)
        avatars.insert(u"compte-%1"_s.arg(index), avatarOf(QColor::fromHsv(index % 20 * 15, 120, 160)));
    avatars.insert(u"illisible"_s, u"pas une image"_s);
    holdPictures(pictures);

    const QCoro::Task<> keeping = discs.keep(avatars);
    ASSERT_TRUE(TestWait::until([] { return OutsideReading::underWay() == 21; })) << "one decoding per text";
    EXPECT_TRUE(discs.source(u"compte-0"_s).isEmpty());
    EXPECT_TRUE(made.isEmpty());
    pictures.reset();
    ASSERT_TRUE(ends(keeping));

    EXPECT_EQ(made.count(), 1);
    EXPECT_EQ(digestsOnInterface, 0);
    EXPECT_EQ(digestsElsewhere, 41);
    EXPECT_TRUE(discs.source(u"compte-3"_s).toString().startsWith(u"data:image/png;base64,"_s));
    EXPECT_EQ(discs.source(u"compte-23"_s), discs.source(u"compte-3"_s)) << "the same text";
    EXPECT_NE(discs.source(u"compte-4"_s), discs.source(u"compte-3"_s));
    EXPECT_TRUE(discs.source(u"illisible"_s).isEmpty());
    EXPECT_TRUE(discs.source(u"inconnu"_s).isEmpty());
}

// The same texts again, as a refresh brings them: those the profiles still share are not even
// digested, a copy is digested off the interface thread; nothing is decoded (the pictures' lane is
// held) nor told.
TEST_F(AvatarDiscsTest, TheSameTextsAgainAreNeitherDecodedNorTold)
{
    QHash<QString, QString> avatars;
    for (int index = 0; index < 10; ++index)
        avatars.insert(u"compte-%1"_s.arg(index), avatarOf(QColor::fromHsv(index * 30, 120, 160)));
    ASSERT_TRUE(ends(discs.keep(avatars)));
    ASSERT_EQ(made.count(), 1);
    const QUrl fifth = discs.source(u"compte-5"_s);

    holdPictures(pictures);
    ASSERT_TRUE(ends(discs.keep(avatars)));
    EXPECT_EQ(digestsElsewhere, 10);
    QHash<QString, QString> copied = avatars;
    copied[u"compte-5"_s] = QString(avatars.value(u"compte-5"_s).constData());
    ASSERT_TRUE(ends(discs.keep(copied)));
    EXPECT_EQ(digestsElsewhere, 11);
    EXPECT_EQ(digestsOnInterface, 0);
    EXPECT_EQ(made.count(), 1);
    EXPECT_EQ(discs.source(u"compte-5"_s), fifth);
}

// A second change before the first settled: only the last is told, and nothing of the first comes
// back once its decoding ends; a change undone before it settled leaves nothing.
TEST_F(AvatarDiscsTest, OnlyTheLastTextsHandedOverAreSettled)
{
    const QString anne = avatarOf(Qt::darkCyan);
    const QString bruno = avatarOf(Qt::darkRed);
    holdPictures(pictures);
    const QCoro::Task<> first = discs.keep({ { u"anne"_s, anne }, { u"bruno"_s, bruno } });
    ASSERT_TRUE(TestWait::until([] { return OutsideReading::underWay() == 2; }));
    const QCoro::Task<> second = discs.keep({ { u"anne"_s, avatarOf(Qt::darkGreen) } });
    ASSERT_TRUE(TestWait::until([] { return OutsideReading::underWay() == 3; }));
    pictures.reset();
    ASSERT_TRUE(ends(first) && ends(second));

    EXPECT_EQ(made.count(), 1);
    const QUrl shown = discs.source(u"anne"_s);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(discs.source(u"bruno"_s).isEmpty()) << "no profile carries it any more";
    ASSERT_TRUE(ends(discs.keep({ { u"anne"_s, anne } })));
    EXPECT_EQ(made.count(), 2);
    EXPECT_FALSE(discs.source(u"anne"_s).isEmpty());
    EXPECT_NE(discs.source(u"anne"_s), shown) << "her first text's";

    holdPictures(pictures);
    const QCoro::Task<> added = discs.keep({ { u"anne"_s, anne }, { u"bruno"_s, bruno } });
    ASSERT_TRUE(TestWait::until([] { return OutsideReading::underWay() == 1; }));
    ASSERT_TRUE(ends(discs.keep({ { u"anne"_s, anne } })));
    pictures.reset();
    ASSERT_TRUE(ends(added));
    EXPECT_TRUE(discs.source(u"bruno"_s).isEmpty());
    EXPECT_EQ(made.count(), 2);
}

} // namespace
