// The real main window left alone draws no frame: over a library whose spotlight turns, with a
// banner that waits to be closed and the latest releases still loading below the fold, whether it
// shows the home, the films or a title page, and with the settings window open beside it. The
// spotlight draws its turns and nothing between them, and nothing at all out of sight. Frames are
// counted, not time: the spotlight turns on the program's clock, which the test moves.
#include "App/AppRoute.h"
#include "App/AppState.h"
#include "App/SidebarSection.h"
#include "ArtworkFixtures.h"
#include "Components/ArtworkProviders.h"
#include "FrameCount.h"
#include "Home/HomeModel.h"
#include "MainWindowFixture.h"
#include "Persistence/VimboDatabase.h"
#include "SceneSettle.h"
#include "Services/Download/IndexerThrottle.h"
#include "Services/Download/ReleaseAvailability.h"
#include "Settings/SettingsWindows.h"
#include "Store/LibraryStore.h"
#include "TestClock.h"
#include "TestWait.h"

#include <QUuid>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VimboPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class StillWindowTest : public MainWindowFixture
{
protected:
    StillWindowTest() { options.clock = &clock; }

    /// The fixture's library, every title with a backdrop; a banner that stays until closed; an
    /// indexer whose second request of the latest releases waits for its slot on the test clock,
    /// so that the home's "Nouveautés" row loads until the clock moves.
    void prepare()
    {
        useLibraryFolders();
        make();
        fillLibrary();
        LibraryStore& store = *container->store();
        int hue = 0;
        for (const LibraryItem& item : store.items()) {
            Media media = item.media;
            media.backdropURL
                = servedArtwork(metadata, media.title, QColor::fromHsv(hue += 40, 120, 120), QSize(960, 540));
            ASSERT_TRUE(container->database().upsert(media));
        }
        QCoro::waitFor(store.reloadFromDatabase());
        TorznabSource indexer;
        indexer.id = QUuid::createUuid();
        indexer.name = u"Indexeur"_s;
        indexer.endpoint = metadata.baseUrl().toString() + u"/torznab/api"_s;
        container->availability().update(QList { indexer });
        store.postBanner(BannerMessage(BannerMessage::Kind::warning, LibraryStore::RelayUnavailableText,
            LibraryStore::MissingKeyAction, LibraryStore::MissingKeyPage));
        ArtworkProviders::install(engine, *container->images());
        open();
        home = homeOf(window->contentItem());
        ASSERT_TRUE(home);
        ASSERT_TRUE(TestWait::until([&] { return !home->spotlightID().isEmpty(); }));
    }

    /// The model of the home screen under `item`, made by a loader.
    static HomeModel* homeOf(QQuickItem* item)
    {
        if (auto* found = item->property("home").value<HomeModel*>())
            return found;
        for (QQuickItem* child : item->childItems())
            if (HomeModel* found = homeOf(child))
                return found;
        return nullptr;
    }

    /// Frames drawn over a span once the scene has settled and drawn what it last changed.
    int framesOnceSettled(const QList<QQuickWindow*>& windows)
    {
        for (QQuickWindow* shown : windows)
            EXPECT_TRUE(SceneSettle::wait(*shown));
        FrameCount::quiet(windows);
        return FrameCount::during(windows);
    }

    TestClock clock;
    HomeModel* home = nullptr;
};

TEST_F(StillWindowTest, TheHomeDrawsItsSpotlightsTurnsAndNothingBetween)
{
    prepare();
    ASSERT_TRUE(home->row(u"news"_s)->isLoading());
    ASSERT_TRUE(container->store()->banner().has_value());

    EXPECT_EQ(framesOnceSettled({ window }), 0) << "the home between turns, a banner, a row loading below the fold";

    const QString first = home->spotlightID();
    clock.advance(HomeModel::RotationPeriod);
    EXPECT_NE(home->spotlightID(), first);
    EXPECT_GT(FrameCount::during({ window }, 10), 0) << "the turn draws its transition";
    EXPECT_EQ(framesOnceSettled({ window }), 0) << "after the turn";
}

TEST_F(StillWindowTest, NothingTurnsOrDrawsBeneathTheFilmsAPageOrBesideTheSettings)
{
    prepare();
    AppState& state = *container->appState();

    // The latest releases come, empty, and the home settles while it is shown.
    clock.advance(IndexerThrottle::Interval);
    EXPECT_TRUE(TestWait::until([&] { return !home->row(u"news"_s)->isLoading(); }));
    EXPECT_EQ(framesOnceSettled({ window }), 0) << "the home";

    state.selectSection(SidebarSection::movies);
    EXPECT_EQ(framesOnceSettled({ window }), 0) << "the films";
    const QString beneath = home->spotlightID();
    clock.advance(2 * HomeModel::RotationPeriod);
    EXPECT_EQ(home->spotlightID(), beneath) << "the home beneath holds still";
    EXPECT_EQ(FrameCount::during({ window }), 0) << "the films while the spotlight's turns fall due";

    QMetaObject::invokeMethod(window, "openSettings");
    auto* settings = window->findChild<SettingsWindows*>();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(TestWait::until([&] { return settings->window() && settings->window()->isExposed(); }));
    EXPECT_EQ(framesOnceSettled({ window, settings->window() }), 0) << "the settings window beside the films";
    settings->window()->close();

    state.selectSection(SidebarSection::home);
    EXPECT_NE(home->spotlightID(), beneath) << "seen again, the spotlight is where its turns brought it";
    state.push(AppRoute::media(home->spotlightID()));
    const QString underPage = home->spotlightID();
    EXPECT_EQ(framesOnceSettled({ window }), 0) << "a title page over the home";
    clock.advance(HomeModel::RotationPeriod);
    EXPECT_EQ(home->spotlightID(), underPage) << "the home under a page holds still";
    EXPECT_EQ(FrameCount::during({ window }), 0) << "a title page while a turn falls due";
}

} // namespace
