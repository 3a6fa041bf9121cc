// The download screens show the names of torrents a daemon reports and of releases indexes list,
// every one from outside: each holds an image tag aimed at a trap on loopback, which nothing may
// reach once the screens are drawn (PNG files in tests/data/screens, where the tags read as written).
#include "OutsideMarkupTrap.h"
#include "PickerFixture.h"
#include "QmlScene.h"
#include "QuickTree.h"
#include "TestWait.h"
#include "Views/Downloads/DownloadsScreen.h"

#include <QCoroTask>

namespace {

class OutsideMarkupDownloadsTest : public PickerFixture
{
protected:
    OutsideMarkupTrap trap;
    DownloadsScreen screen;
    std::unique_ptr<ReleasePicker> sheetPicker;
    QmlScene scene { nullptr, QSize(1000, 700) };
};

TEST_F(OutsideMarkupDownloadsTest, TheTransfersAndTheReleasesByName)
{
    QJsonObject active = FakeTransmission::transfer(1, QString(40, QLatin1Char('c')), 4, 0.4);
    active.insert("name", trap.tagged(QStringLiteral("torrent"), QStringLiteral("Dune.2021.1080p")));
    QJsonObject seeding = FakeTransmission::transfer(2, QString(40, QLatin1Char('d')), 6, 1.0);
    seeding.insert("name", trap.tagged(QStringLiteral("torrent-fini"), QStringLiteral("Titane.2021.1080p")));
    seeding.insert("errorString", trap.tagged(QStringLiteral("erreur"), QStringLiteral("Disque plein")));
    fake.torrents = { active, seeding };
    ASSERT_TRUE(startEngine());
    QCoro::waitFor(engine->refresh());
    screen.setServices({ engine.get(), settings.get(), appState.get(), store.get() });
    QQuickItem* view = scene.show("DownloadsView { width: 1000; height: 700 }");
    ASSERT_TRUE(view);
    view->setProperty("screen", QVariant::fromValue(&screen));
    ASSERT_TRUE(TestWait::until([&] { return QuickTree::named(view, QStringLiteral("downloadRow")).size() == 2; }));
    scene.save(QStringLiteral("outside-markup-downloads"));

    indexerAnswers("/a",
        { { "Dune",
            { { trap.tagged(QStringLiteral("version"), QStringLiteral("Dune.2021.MULTi.2160p")).toHtmlEscaped(), 80 },
                { trap.tagged(QStringLiteral("version-2"), QStringLiteral("Dune.2021.720p")).toHtmlEscaped(), 4 } } } });
    sheetPicker = picker(film(QStringLiteral("Dune"), 2021));
    drive(sheetPicker->searchText(QStringLiteral("Dune")));
    QQuickItem* sheet = scene.show("ReleasePickerSheet { width: 780; height: 620 }");
    ASSERT_TRUE(sheet);
    sheet->setProperty("picker", QVariant::fromValue(sheetPicker.get()));
    ASSERT_GE(sheetPicker->releases()->rowCount(), 2);
    scene.save(QStringLiteral("outside-markup-releases"));

    EXPECT_EQ(trap.reached(scene.engine(), scene.window()), QStringList());
}

} // namespace
