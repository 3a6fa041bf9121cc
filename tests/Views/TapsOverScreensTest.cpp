// A tap on a control of a sheet, or of a bar floating over a screen, acts on that control and on
// nothing beneath it. Each layer is drawn over a screen that takes every tap itself, each of its
// tappable controls clicked in turn on a fresh scene: the control's handler alone may tap.
#include "DiskLibraryFixture.h"
#include "Friends/ProfileSheet.h"
#include "SocialScreensFixture.h"
#include "TapWitness.h"
#include "WatchStage.h"

#include <QDesktopServices>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

/// Takes the folders a tap would show in the file manager, so that nothing is launched.
class FileManagerSink : public QObject
{
    Q_OBJECT

public:
    FileManagerSink() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~FileManagerSink() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

public Q_SLOTS:
    void open(const QUrl&) { }
};

class TapsOverScreensTest : public DiskLibraryFixture<SocialScreensFixture>
{
protected:
    void SetUp() override
    {
        for (const auto& [name, kind, tmdbID] : std::initializer_list<std::tuple<const char*, MediaKind, qint64>> {
                 { "Portrait de la jeune fille en feu", MediaKind::movie, 531428 },
                 { "Le Bureau des légendes", MediaKind::series, 62875 }, { "La Haine", MediaKind::movie, 406 } }) {
            Media media = addMedia(QString::fromUtf8(name), kind, tmdbID);
            media.posterURL
                = artwork.baseUrl().toString() + u"/%1.png"_s.arg(QString::fromUtf8(name).replace(u' ', u'-'));
            EXPECT_TRUE(database->upsert(media));
            titles.append(media);
        }
        // Two copies of one film, a folder of hollow files and a file gone: what the maintenance
        // sheets list.
        addDiskFile(titles[0], u"Films/Portrait/Portrait.2019.1080p.mkv"_s, matroska(), 8'400'000'000);
        addDiskFile(titles[0], u"Films/Portrait/Portrait.2019.720p.mkv"_s, matroska(), 4'100'000'000);
        addDiskFile(titles[2], u"Téléchargements/La Haine/La.Haine.1995.mkv"_s, zeros(), 9'800'000'000);
        addDiskFile(titles[2], u"Téléchargements/La Haine/La.Haine.1995.bonus.mkv"_s, zeros(), 900'000'000);
        record(titles[1], sandbox.path(u"Séries/Bureau/Le.Bureau.S01E01.mkv"_s), 1'400'000'000);
        openWithServers();
        tmdbHost.fallback([](const RecordedRequest&) { return FakeResponse::json("", 404); });
        plantProfile(u"a"_s, u"anna"_s, u"Anna Karina"_s);
        plantFriend(u"b"_s, u"bob"_s, u"Bob Morane"_s, { u"movie:tmdb:531428"_s, u"movie:tmdb:406"_s });
        plantFriend(u"c"_s, u"cleo"_s);
        for (const Media& title : titles)
            store->toggleFavorite(*store->item(title.id));
        signIn();
        camille.watch->setOwnName([] { return OwnName { u"Camille Rousseau"_s, u"camille"_s }; });
    }

    /// Shows `layer` (its root named "layer") over a screen that takes every tap, then the root
    /// under which its controls lie once `ready` holds.
    QQuickItem* showOver(const QString& layer)
    {
        LibraryActions::Services given = socialServices();
        given.watchTogether = camille.watch.get();
        scene = std::make_unique<QmlScene>(&images, QSize(900, 700));
        LibraryActions::install(scene->engine(), given);
        QQuickItem* canvas
            = scene->show(u"VimboCanvas { width: 900; height: 700\n"
                          u"Item { objectName: \"tappableScreen\"; anchors.fill: parent\n"
                          u"TapHandler { acceptedButtons: Qt.LeftButton | Qt.RightButton } }\n%1 }"_s.arg(layer)
                              .toUtf8());
        QObject* root = canvas ? canvas->findChild<QObject*>(u"layer"_s) : nullptr;
        if (!root || !root->inherits("QQuickPopup"))
            return qobject_cast<QQuickItem*>(root);
        // Opened once in the window, as its presenter does.
        if (!root->property("visible").toBool())
            QMetaObject::invokeMethod(root, "open");
        return root->property("contentItem").value<QQuickItem*>();
    }

    /// The profile sheet as the main window presents it, on `tab`.
    std::function<QQuickItem*()> profileSheet(const QString& tab)
    {
        return [this, tab] {
            // A friend's removal is refused: each scene lists the same friends.
            backend.interpose("DELETE", u"/rest/v1/vimbo_friends"_s, FakeResponse::json("{}", 500));
            QQuickItem* root
                = showOver(u"ShellSheet { objectName: \"layer\"; file: \"Friends/ProfilePanel.qml\"; "
                           u"shown: true; closeButton: false; preferredWidth: 460; preferredHeight: 486 }"_s);
            auto* panel = root ? QuickTree::named(root, u"tabPicker"_s).value(0) : nullptr;
            for (QQuickItem* up = panel; up; up = up->parentItem()) {
                if (auto* sheet = up->property("sheet").value<ProfileSheet*>()) {
                    sheet->setTab(tab);
                    break;
                }
            }
            return root;
        };
    }

    std::function<QQuickItem*()> maintenanceSheet(const QString& sheet)
    {
        return [this, sheet] {
            return showOver(
                u"MaintenanceSheetHost { objectName: \"layer\"; store: LibraryActions.store; sheet: \"%1\" }"_s.arg(
                    sheet));
        };
    }

    /// The séance's bar at the screen's foot while Camille hosts a session.
    std::function<QQuickItem*()> seanceBar()
    {
        return [this] {
            if (camille.watch->role() == WatchTogetherService::Role::none) {
                (void)stage.settle(
                    camille, camille.watch->host(u"movie:tmdb:406"_s, u"La Haine"_s, titles[2].posterURL));
                stage.runFor(1s);
            }
            return showOver(u"WatchTogetherBar { objectName: \"layer\"; width: 560; anchors.bottom: parent.bottom; "
                            u"anchors.horizontalCenter: parent.horizontalCenter }"_s);
        };
    }

    QList<Media> titles;
    FileManagerSink fileManager;
    FakeHttpServer watchServer;
    WatchStage stage { clock, watchServer };
    WatchStage::Side& camille = stage.add(u"camille"_s);
};

TEST_F(TapsOverScreensTest, ATapOnALayersControlTapsNothingBeneath)
{
    const struct
    {
        const char* layer;
        std::function<QQuickItem*()> show;
        qsizetype controls; ///< how many tappable controls it shows at least
    } cases[] = {
        // The three tabs, the avatar, the handle and the close button, and each favourite's tile
        // with its menu.
        { "the profile sheet on its own favourites", profileSheet(u"mine"_s), 6 + 3 * 2 },
        { "the profile sheet on the friends' favourites", profileSheet(u"friends"_s), 6 + 2 },
        { "the profile sheet on the friend list", profileSheet(u"add"_s), 6 + 2 },
        // A check box per copy.
        { "the duplicates sheet", maintenanceSheet(u"DuplicatesView"_s), 2 },
        // The folder's check box, and each file's with its "show in the file manager".
        { "the hollow files sheet", maintenanceSheet(u"FichiersIncompletsView"_s), 1 + 2 * 2 },
        // The tabs, and the file gone.
        { "the library health sheet", maintenanceSheet(u"EtatMediathequeView"_s), 2 + 1 },
        { "the séance's bar", seanceBar(), 1 },
    };
    for (const auto& given : cases) {
        QQuickItem* root = given.show();
        ASSERT_TRUE(root) << given.layer;
        ASSERT_TRUE(TestWait::until([&] { return TapWitness::handlersUnder(root).size() >= given.controls; }))
            << given.layer << ": " << TapWitness::handlersUnder(root).size() << " tappable controls shown";
        const qsizetype count = TapWitness::handlersUnder(root).size();
        // Each on a fresh scene: a tap may change the layer (a tab, a menu, a checked box).
        for (qsizetype index = 0; index < count; ++index) {
            root = index == 0 ? root : given.show();
            QList<QObject*> handlers;
            ASSERT_TRUE(TestWait::until([&] { return (handlers = TapWitness::handlersUnder(root)).size() == count; }))
                << given.layer;
            QObject* control = handlers[index];
            const QString name = TapWitness::describe(control);
            const QList<QObject*> tapped = TapWitness::click(scene->window(), control);
            QStringList names;
            for (const QObject* handler : tapped)
                names.append(TapWitness::describe(handler));
            EXPECT_EQ(tapped, QList<QObject*> { control }) << given.layer << ": a tap on " << name.toStdString()
                                                           << " tapped " << names.join(u", "_s).toStdString();
        }
    }
}

} // namespace

#include "TapsOverScreensTest.moc"
