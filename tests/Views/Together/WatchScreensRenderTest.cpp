// The watch-together page, the title page's sheet and the bar drawn offscreen over French data,
// looked at as PNGs (tests/data/screens in the build).
#include "Legibility.h"
#include "OutsideMarkupTrap.h"
#include "Services/Account/BackendDate.h"
#include "SocialScreensFixture.h"
#include "WatchStage.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Loads the séance QML over the services of two accounts, Camille and Hugo, who share one library
// and one fake backend. Setup fills the library and gives both their names; a session is then
// driven through their services, before or after the screen is shown. Each look at a side builds a
// new scene, saves a PNG, and the tests read items by object name and compare their French text.
// Items from an earlier scene must not be used once another is shown. The derived fixture repeats
// this with names and a title that carry an image tag.
class WatchScreensRenderTest : public SocialScreensFixture
{
protected:
    using Side = WatchStage::Side;

    void SetUp() override
    {
        // The order matters: "La Haine" has to stay third, because the tests host titles[2]
        // together with the key movie:tmdb:406. The page test also counts these five as
        // candidates.
        for (const auto& [name, kind, tmdbID] : std::initializer_list<std::tuple<const char*, MediaKind, qint64>> {
                 { "Portrait de la jeune fille en feu", MediaKind::movie, 531428 },
                 { "Le Bureau des légendes", MediaKind::series, 62875 }, { "La Haine", MediaKind::movie, 406 },
                 { "Anatomie d'une chute", MediaKind::movie, 915935 }, { "Les Demoiselles de Rochefort", MediaKind::movie, 2433 } }) {
            Media media = addMedia(QString::fromUtf8(name), kind, tmdbID);
            // Spaces become dashes, so "La Haine" gets the path /La-Haine.png on the artwork
            // server. The address is set on the local copy, hence the upsert that follows.
            media.posterURL = artwork.baseUrl().toString() + u"/%1.png"_s.arg(QString::fromUtf8(name).replace(u' ', u'-'));
            EXPECT_TRUE(database->upsert(media));
            addFile(media, QString::fromUtf8(name) + u".mkv"_s);
            titles.append(media);
        }
        openWithServers();
        camille.watch->setOwnName([] { return OwnName { u"Camille Rousseau"_s, u"camille"_s }; });
        // The markup in Hugo's name lets the page test check that it is shown as typed instead of
        // being turned into bold text.
        hugo.watch->setOwnName([] { return OwnName { u"Hugo <b>Lefèvre</b>"_s, u"hugo"_s }; });
    }

    /// Shows `qml` on a canvas of `size` over the screens of `side`; signed out without one.
    QQuickItem* showFor(Side* side, QSize size, const QString& qml)
    {
        LibraryActions::Services given = services();
        // Signed out means a null account; a watch service is still handed over, Camille's by
        // default.
        given.watchTogether = side ? side->watch.get() : camille.watch.get();
        given.account = side ? side->account.get() : nullptr;
        // Replacing the scene destroys the previous one, so callers must take their item pointers
        // again from the new return value.
        scene = std::make_unique<QmlScene>(&images, size);
        LibraryActions::install(scene->engine(), given);
        // The QML text goes in last, so a percent sign followed by a digit inside it is not taken
        // for a placeholder.
        canvas = scene->show(
            u"VimboCanvas { width: %1; height: %2\n%3 }"_s.arg(size.width()).arg(size.height()).arg(qml).toUtf8());
        // The canvas's last child is taken as the item written in `qml`. Null means that nothing
        // loaded or the canvas is empty, which is why callers assert on the result.
        return canvas && !canvas->childItems().isEmpty() ? canvas->childItems().last() : nullptr;
    }

    void look(const QString& png)
    {
        // Keeps the event loop running for 900 ms, so image loads and animations can move on
        // before the picture is taken.
        QTest::qWait(900);
        scene->save(png);
    }

    /// Camille hosts "La Haine" and Hugo joins; both are listed once the loops have run.
    QString hostAndJoin()
    {
        // Key, title and poster all describe the same film, the third one added in SetUp.
        const std::optional<QString> code = stage.settle(camille,
            camille.watch->host(u"movie:tmdb:406"_s, u"La Haine"_s, titles[2].posterURL));
        // If hosting failed, the join gets an empty code instead of reading an empty optional, and
        // the test fails on its expectations.
        stage.settle(hugo, hugo.watch->join(code.value_or(QString())));
        stage.runFor(3s);
        return code.value_or(QString());
    }

    static QString textOf(QQuickItem* root, const char* name)
    {
        // A missing item gives an empty string, so a comparison fails with a message instead of
        // crashing.
        QQuickItem* item = find(root, name);
        return item ? item->property("text").toString() : QString();
    }

    QList<Media> titles;
    // Root of the current scene, for searches that must reach beyond the item showFor returns. It
    // is replaced at each showFor.
    QQuickItem* canvas = nullptr;
    FakeHttpServer watchServer;
    // Declared after the server it is built on and before the two sides that are references
    // obtained from it; reordering these members would break their initialisation.
    WatchStage stage { clock, watchServer };
    Side& camille = stage.add(u"camille"_s);
    Side& hugo = stage.add(u"hugo"_s);
};

TEST_F(WatchScreensRenderTest, ThePageSignedOutAndChoosing)
{
    QQuickItem* page = showFor(nullptr, QSize(980, 720), u"SeanceView { anchors.fill: parent }"_s);
    ASSERT_TRUE(page);
    look(u"seance-signed-out"_s);
    EXPECT_TRUE(find(page, "signInCallout")->isVisible());
    EXPECT_FALSE(find(page, "joinBlock")->isVisible());

    page = showFor(&hugo, QSize(980, 720), u"SeanceView { anchors.fill: parent }"_s);
    ASSERT_TRUE(page);
    // The join runs after the page is loaded, so the error line has to appear on a page already
    // open.
    stage.settle(hugo, hugo.watch->join(u"ZZZZ99"_s));
    auto* field = find(page, "codeField");
    ASSERT_TRUE(field);
    // Key clicks go to the window's focused item, so the field needs the focus first.
    field->forceActiveFocus();
    // Typed key by key as a user would: the dash and the space are dropped and the letters raised,
    // leaving K7M2Q. Its five characters are enough to enable joining.
    for (const char typed : std::string_view("k7-m2 q"))
        QTest::keyClick(&scene->window(), typed);
    look(u"seance-choosing"_s);
    EXPECT_EQ(field->property("text").toString(), u"K7M2Q"_s) << "the field shows only what the page keeps";
    EXPECT_TRUE(find(page, "joinButton")->isEnabled());
    EXPECT_EQ(find(page, "candidates")->property("count").toInt(), 5);
    EXPECT_EQ(textOf(page, "errorLine"), u"Aucune séance ne porte le code ZZZZ99."_s);
    EXPECT_FALSE(find(page, "nowPlayingButton")->isVisible()) << "nothing plays";
    // Joining without the film is possible, and the page says so in both places.
    const QStringList texts = Legibility::texts(page);
    EXPECT_TRUE(texts.contains(u"Six caractères. S'il vous manque le film, Vimbo vous propose de le télécharger."_s));
    EXPECT_TRUE(texts.contains(u"Chacun doit avoir le film pour le lire."_s));
}

TEST_F(WatchScreensRenderTest, ThePagesRunningSessionCardForTheHostAndTheGuest)
{
    const QString code = hostAndJoin();
    QQuickItem* page = showFor(&camille, QSize(980, 720), u"SeanceView { anchors.fill: parent }"_s);
    ASSERT_TRUE(page);
    look(u"seance-host"_s);
    EXPECT_TRUE(find(page, "seanceCard")->isVisible());
    EXPECT_EQ(textOf(page, "shareCode"), code);
    EXPECT_EQ(textOf(page, "present"), u"Hugo <b>Lefèvre</b>"_s);
    // The text property holds the tags whatever the format, so only this check tells that they are
    // not interpreted.
    EXPECT_EQ(find(page, "present")->property("textFormat").toInt(), int(Qt::PlainText))
        << "a name another account wrote is drawn as written";
    EXPECT_EQ(textOf(page, "titleAction"), u"Lancer le film"_s);
    EXPECT_EQ(textOf(page, "leaveButton"), u"Mettre fin à la séance"_s);

    // A second guest: each guest's card lists the host and the other one, never itself.
    Side& ines = stage.add(u"ines"_s);
    ines.watch->setOwnName([] { return OwnName { u"Inès Durand"_s, u"ines"_s }; });
    stage.settle(ines, ines.watch->join(code));
    // Gives Hugo's loop time to learn of Inès before his card is drawn.
    stage.runFor(3s);
    page = showFor(&hugo, QSize(980, 720), u"SeanceView { anchors.fill: parent }"_s);
    ASSERT_TRUE(page);
    look(u"seance-guest"_s);
    EXPECT_EQ(textOf(page, "present"), u"Camille Rousseau, Inès Durand"_s);
    EXPECT_EQ(textOf(page, "roleLine"), u"Vous suivez Camille Rousseau."_s);
    EXPECT_FALSE(find(page, "shareCode")->isVisible());
    EXPECT_EQ(textOf(page, "leaveButton"), u"Quitter"_s);
}

TEST_F(WatchScreensRenderTest, TheSheetsThreeStates)
{
    const QString sheet = u"WatchTogetherSheet { objectName: \"sheet\"; mediaID: \"%1\" }"_s.arg(titles[2].id);
    // Ignores what showFor returns and finds the sheet by its object name, since it must be opened
    // by a call before it shows anything.
    const auto present = [this](Side* side, const QString& qml) {
        showFor(side, QSize(620, 560), qml);
        QMetaObject::invokeMethod(canvas->findChild<QObject*>(u"sheet"_s), "open");
    };
    // Searches the object tree under the canvas, not one returned item. Both a hidden item and a
    // missing one give false.
    const auto shown = [this](const char* name) {
        auto* item = canvas ? canvas->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
        return item && item->isVisible();
    };
    present(nullptr, sheet);
    look(u"watch-sheet-signed-out"_s);
    EXPECT_TRUE(shown("signInCallout"));
    EXPECT_FALSE(shown("choices"));

    present(&camille, sheet);
    look(u"watch-sheet-choosing"_s);
    EXPECT_TRUE(shown("choices"));
    EXPECT_EQ(canvas->findChild<QQuickItem*>(u"sheetTitle"_s)->property("text").toString(), u"La Haine"_s);
    EXPECT_FALSE(canvas->findChild<QQuickItem*>(u"joinButton"_s)->isEnabled()) << "nothing typed yet";

    // The sheet stays open while the session starts, so it must move from the choices to the
    // running state by itself.
    const QString code = hostAndJoin();
    look(u"watch-sheet-running"_s);
    EXPECT_TRUE(shown("running"));
    EXPECT_EQ(canvas->findChild<QQuickItem*>(u"shareCode"_s)->property("text").toString(), code);
}

TEST_F(WatchScreensRenderTest, TheBarForTheHostAndTheGuest)
{
    const QString bar = u"WatchTogetherBar { width: 560; anchors.bottom: parent.bottom; anchors.horizontalCenter: parent.horizontalCenter }"_s;
    QQuickItem* shown = showFor(&camille, QSize(700, 120), bar);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->height(), 0.0) << "no room taken outside a session";
    // The bar is already on screen with no height; starting the session has to make it grow.
    const QString code = hostAndJoin();
    look(u"watch-bar-host"_s);
    EXPECT_EQ(textOf(shown, "barDetail"), u"Vous menez · code "_s + code + u" · 1 invité"_s);
    EXPECT_GT(shown->height(), 0.0);

    shown = showFor(&hugo, QSize(700, 120), bar);
    look(u"watch-bar-guest"_s);
    EXPECT_EQ(textOf(shown, "barDetail"), u"Aligné sur Camille Rousseau"_s);
    QQuickItem* leave = find(shown, "leaveSeance");
    // Clicks the middle of the button: its local centre is converted to scene coordinates, which
    // the window expects.
    QTest::mouseClick(&scene->window(), Qt::LeftButton, {},
        leave->mapToScene(QPointF(leave->width() / 2, leave->height() / 2)).toPoint());
    // Read straight after the click without running the stage, so leaving must take effect before
    // any answer.
    EXPECT_EQ(hugo.watch->role(), WatchTogetherService::Role::none);
    EXPECT_FALSE(shown->isVisible());
}

// The séance shows what other accounts wrote (their names, the title hosted) and the titles of
// the library: each holds an image tag aimed at a trap on loopback, which nothing may reach once
// the page, the sheet's session and the bar are drawn, for the host and for the guest.
class OutsideMarkupSeanceTest : public WatchScreensRenderTest
{
protected:
    OutsideMarkupTrap trap;
};

TEST_F(OutsideMarkupSeanceTest, ThePageAndTheBarForTheHostAndTheGuest)
{
    // Each outside text gets its own label, and both names are in place before hosting and
    // joining.
    const QString camilleName = trap.tagged(u"nom-hote"_s, u"Camille"_s);
    const QString hugoName = trap.tagged(u"nom-invite"_s, u"Hugo"_s);
    camille.watch->setOwnName([camilleName] { return OwnName { camilleName, u"camille"_s }; });
    hugo.watch->setOwnName([hugoName] { return OwnName { hugoName, u"hugo"_s }; });
    // Hosts directly instead of through hostAndJoin, because the title has to carry a tag too.
    const std::optional<QString> code = stage.settle(camille,
        camille.watch->host(u"movie:tmdb:406"_s, trap.tagged(u"titre-seance"_s, u"La Haine"_s), titles[2].posterURL));
    stage.settle(hugo, hugo.watch->join(code.value_or(QString())));
    stage.runFor(3s);

    for (Side* side : { &camille, &hugo }) {
        QQuickItem* page = showFor(side, QSize(980, 820), u"SeanceView { anchors.fill: parent }\n"
                                                         u"WatchTogetherBar { width: 560; anchors.bottom: parent.bottom }"_s);
        ASSERT_TRUE(page);
        // Waits for the list of those present to be drawn; checking the trap earlier could pass
        // merely because no name was on screen yet.
        ASSERT_TRUE(TestWait::until([&] { return find(canvas, "present") && find(canvas, "present")->isVisible(); }));
        scene->save(side == &camille ? u"outside-markup-seance-host"_s : u"outside-markup-seance-guest"_s);

        // Asked inside the loop while this side's scene is alive, since the next turn replaces it.
        EXPECT_EQ(trap.reached(scene->engine(), scene->window()), QStringList());
    }
}

} // namespace
