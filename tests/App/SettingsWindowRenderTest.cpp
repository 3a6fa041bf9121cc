// Draws every page of the settings window with a realistic library into PNG files
// (data/screens/settings-*.png in the tests' build folder), so that they can be looked at.
#include "AppContainerFixture.h"
#include "AppSingleton.h"
#include "Components/QmlTheme.h"
#include "HeldKey.h"
#include "Legibility.h"
#include "Persistence/AppSettings.h"
#include "Persistence/VimboDatabase.h"
#include "QuickTree.h"
#include "SceneSettle.h"
#include "Settings/IndexerSettings.h"
#include "Settings/SettingsShell.h"
#include "SettledClick.h"
#include "Store/LibraryStore.h"
#include "TestPaths.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

/// The titled sections of the settings pages under `root` that are shown, in tree order.
void shownSections(QQuickItem* root, QList<QQuickItem*>& found)
{
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (QString::fromLatin1(child->metaObject()->className()).startsWith(u"SettingsSection"_s)
            && !child->property("title").toString().isEmpty())
            found.append(child);
        shownSections(child, found);
    }
}

class SettingsWindowRenderTest : public AppContainerFixture
{
protected:
    void fillLibrary(AppContainer& made)
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QStringList films { u"Le Fabuleux Destin d'Amélie Poulain"_s, u"Portrait de la jeune fille en feu"_s,
            u"Drive"_s, u"La Haine"_s, u"Intouchables"_s };
        int index = 0;
        for (const QString& title : films)
            addTitle(made, title, MediaKind::movie, 1, now.addDays(-++index));
        addTitle(made, u"Le Bureau des légendes"_s, MediaKind::series, 10, now);
        addTitle(made, u"Dix pour cent"_s, MediaKind::series, 6, now);
        QCoro::waitFor(made.store()->reloadFromDatabase());
    }

    /// The settings window `qml` makes over `made`'s services, shown; null, with the engine's
    /// reason reported, where it cannot be made.
    static std::unique_ptr<QObject> showWindow(QQmlApplicationEngine& engine, AppContainer& made, const QByteArray& qml)
    {
        AppSingleton::install(engine, made);
        QmlTheme::follow(engine, *made.settings());
        QQmlComponent component(&engine);
        component.setData("import Vimbo\n" + qml, QUrl(u"qrc:/settings-test.qml"_s));
        std::unique_ptr<QObject> object(component.create());
        if (auto* window = qobject_cast<QQuickWindow*>(object.get()))
            window->show();
        else
            ADD_FAILURE() << component.errorString().toStdString();
        return object;
    }

    /// The settings window over a container made now, shown.
    QQuickWindow* openSettings()
    {
        AppContainer& made = make();
        m_shown = showWindow(m_engine, made, "SettingsWindow {}");
        return qobject_cast<QQuickWindow*>(m_shown.get());
    }

    void addTitle(AppContainer& made, const QString& title, MediaKind kind, int files, const QDateTime& added)
    {
        Media media;
        media.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        media.kind = kind;
        media.libraryKey = u"/media/Videotheque/"_s + title;
        media.title = title;
        media.sortTitle = Media::sortKey(title);
        media.addedAt = added;
        media.updatedAt = added;
        ASSERT_TRUE(made.database().upsert(media));
        for (int number = 1; number <= files; ++number) {
            VideoFile file;
            file.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            file.mediaID = media.id;
            file.path = media.libraryKey + u"/%1.mkv"_s.arg(number);
            file.filename = u"%1.mkv"_s.arg(number);
            file.size = 1'500'000'000;
            file.addedAt = added;
            ASSERT_TRUE(made.database().upsert(file));
        }
    }

    /// The message shown in the window's own banners that begins with `prefix`.
    static QQuickItem* banner(QQuickWindow* window, const QString& prefix)
    {
        QQuickItem* host = window->findChild<QQuickItem*>(u"settingsBanners"_s);
        for (QQuickItem* text : host ? QuickTree::named(host, u"text"_s) : QList<QQuickItem*>()) {
            if (text->isVisible() && text->property("text").toString().startsWith(prefix))
                return text;
        }
        return nullptr;
    }

    /// Clicks the button named `name` of the window once it is there and still.
    static void click(QQuickWindow* window, const QString& name)
    {
        QQuickItem* button = nullptr;
        ASSERT_TRUE(TestWait::until([&] { return (button = window->findChild<QQuickItem*>(name)) != nullptr; }))
            << name.toStdString();
        ASSERT_TRUE(SettledClick::click(*button)) << name.toStdString() << " never settled";
    }

    QQmlApplicationEngine m_engine;
    std::unique_ptr<QObject> m_shown;
};

TEST_F(SettingsWindowRenderTest, EveryPageIsDrawnInsideTheWindow)
{
    prefer([](AppSettings& settings, UserDefaults&) {
        settings.setMoviesFolderPath(u"/media/Videotheque/Films"_s);
        settings.setSeriesFolderPath(u"/media/Videotheque/Series"_s);
        settings.setTmdbKey(u"4f1c0a2be9d8"_s);
        settings.setPreferredSubtitleLanguage(u"en"_s);
        QList<FrenchTrackerSource> sites = FrenchTrackerSource::known();
        sites.append(FrenchTrackerSource::make(u"Cpasbien"_s, QString()));
        sites[1].isEnabled = false;
        settings.setFrenchTrackers(sites);
    });
    AppContainer& made = make();
    fillLibrary(made);
    made.releaseSearch()->addSource(u"YggTorrent"_s, u"http://127.0.0.1:9696/12/api"_s, u"cle"_s);
    made.releaseSearch()->addSource(u"Sharewood"_s, u"http://127.0.0.1:9696/7/api"_s, u"cle"_s);
    QQmlApplicationEngine engine;
    const std::unique_ptr<QObject> object = showWindow(engine, made, "SettingsWindow { height: 1500 }");
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    ASSERT_TRUE(window);
    auto* shell = window->findChild<SettingsShell*>();
    ASSERT_TRUE(shell);

    const QString folder = TestPaths::data(QStringLiteral("screens"));
    QDir().mkpath(folder);
    for (const char* page : { "dossiers", "metadonnees", "entretien", "lecteur", "apparence", "aPropos", "destination",
             "sources", "moteur", "simultane" }) {
        shell->select(QString::fromLatin1(page));
        auto* loader = window->findChild<QQuickItem*>(u"settingsPage"_s);
        ASSERT_TRUE(loader);
        const bool drawn = loader->property("active").toBool();
        EXPECT_TRUE(drawn) << page;
        auto* item = loader->property("item").value<QQuickItem*>();
        EXPECT_TRUE(item) << page << " could not be made";
        // The download pages are drawn as they open, then with their advanced sections shown.
        // A site without address is tested, offline, so that a verdict is drawn.
        if (QObject* downloads = item ? item->findChild<QObject*>(u"downloadSettings"_s) : nullptr) {
            EXPECT_TRUE(SceneSettle::wait(*window)) << page;
            window->grabWindow().save(folder + u"/settings-"_s + QLatin1String(page) + u"-as-opened.png"_s);
            EXPECT_TRUE(Legibility::texts(item).contains(downloads->property("advancedNote").toString())) << page;
            downloads->setProperty("showAdvanced", true);
            QMetaObject::invokeMethod(downloads, "probe", Q_ARG(QUuid, made.settings()->frenchTrackers().last().id));
        }
        EXPECT_TRUE(SceneSettle::wait(*window)) << page;
        const QImage image = window->grabWindow();
        EXPECT_FALSE(image.isNull());
        image.save(folder + u"/settings-"_s + QLatin1String(page) + u".png"_s);
        // Nothing here is drawn by a Mac: no text sends the user to its Dock.
        // Crash reports belong with the account, not with downloading together.
        for (const QString& text : item ? Legibility::texts(item) : QStringList()) {
            EXPECT_FALSE(text.contains(u"Dock"_s)) << page << ": " << text.toStdString();
            EXPECT_NE(text, u"Signaler les plantages"_s) << page;
        }
    }
    shell->select(u"lecteur"_s);
    shell->setRecherche(u"ami"_s);
    EXPECT_TRUE(SceneSettle::wait(*window));
    window->grabWindow().save(folder + u"/settings-search.png"_s);
}

// Turning on the advanced options leaves the switch where it was, under the pointer: what it adds
// opens below it, on each download page.
TEST_F(SettingsWindowRenderTest, TheAdvancedSectionsOpenBelowTheirSwitch)
{
    AppContainer& made = make();
    QQmlApplicationEngine engine;
    const std::unique_ptr<QObject> object = showWindow(engine, made, "SettingsWindow {}");
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    ASSERT_TRUE(window);
    auto* shell = window->findChild<SettingsShell*>();
    ASSERT_TRUE(shell);

    for (const char* page : { "destination", "sources", "moteur", "simultane" }) {
        shell->select(QString::fromLatin1(page));
        QQuickItem* item = nullptr;
        ASSERT_TRUE(TestWait::until([&] {
            auto* loader = window->findChild<QQuickItem*>(u"settingsPage"_s);
            item = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
            return item && item->findChild<QObject*>(u"downloadSettings"_s);
        })) << page;
        auto* toggle = item->findChild<QQuickItem*>(u"advancedSwitch"_s); // not the page left's
        ASSERT_TRUE(toggle) << page;
        EXPECT_TRUE(SceneSettle::wait(*window)) << page;
        const qreal before = toggle->mapToScene(QPointF()).y();
        QList<QQuickItem*> basic;
        shownSections(item, basic);

        item->findChild<QObject*>(u"downloadSettings"_s)->setProperty("showAdvanced", true);
        EXPECT_TRUE(SceneSettle::wait(*window)) << page;
        EXPECT_EQ(toggle->mapToScene(QPointF()).y(), before) << page << ": the switch stays put";
        QList<QQuickItem*> all;
        shownSections(item, all);
        EXPECT_GT(all.size(), basic.size()) << page;
        for (QQuickItem* section : all) {
            if (!basic.contains(section)) {
                EXPECT_GT(section->mapToScene(QPointF()).y(), before)
                    << page << ": " << section->property("title").toString().toStdString() << " above the switch";
            }
        }
        item->findChild<QObject*>(u"downloadSettings"_s)->setProperty("showAdvanced", false);
    }
}

// A page opens at its top, not at the offset the page before it was left at.
TEST_F(SettingsWindowRenderTest, APageOpensAtItsTop)
{
    QQuickWindow* window = openSettings();
    ASSERT_TRUE(window);
    auto* shell = window->findChild<SettingsShell*>();
    auto* detail = window->findChild<QQuickItem*>(u"settingsDetail"_s);
    ASSERT_TRUE(shell && detail);
    // Both pages scroll: the one left is left at its foot, the one chosen could keep an offset.
    const auto scrolls = [&] { return detail->property("contentHeight").toReal() > detail->height() + 60; };

    for (const auto& [from, to] : { std::pair { "dossiers", "entretien" }, std::pair { "entretien", "dossiers" } }) {
        shell->select(QString::fromLatin1(from));
        ASSERT_TRUE(TestWait::until(scrolls))
            << from << " is too short to scroll: " << detail->property("contentHeight").toReal() << " in "
            << detail->height();
        detail->setProperty("contentY", detail->property("contentHeight").toReal() - detail->height());
        ASSERT_GT(detail->property("contentY").toReal(), 60) << from;

        shell->select(QString::fromLatin1(to));

        ASSERT_TRUE(TestWait::until(scrolls)) << to << " is too short to tell";
        EXPECT_EQ(detail->property("contentY").toReal(), 0) << to;
    }
}

// What the window's actions did is told in it, over its sheets too (the main window's banners lie
// behind it), a failure in red: the scan's summary, the Trash's outcome over its sheet.
TEST_F(SettingsWindowRenderTest, WhatItsActionsDidIsToldInItAFailureInRed)
{
    useLibraryFolders();
    QQuickWindow* window = openSettings();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    click(window, u"scanButton"_s);
    EXPECT_TRUE(TestWait::until([&] { return banner(window, u"Médiathèque synchronisée"_s) != nullptr; }))
        << "the scan's summary is told behind the window";

    window->findChild<SettingsShell*>()->select(u"entretien"_s);
    QQuickItem* page = nullptr;
    ASSERT_TRUE(TestWait::until([&] {
        auto* loader = window->findChild<QQuickItem*>(u"settingsPage"_s);
        page = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
        return page && page->findChild<QObject*>(u"healthRow"_s);
    }));
    QMetaObject::invokeMethod(page, "presentSheet", Q_ARG(QVariant, u"FichiersIncompletsView"_s));
    ASSERT_TRUE(TestWait::until([&] {
        for (QObject* popup : page->findChildren<QObject*>()) {
            if (popup->inherits("QQuickPopup") && popup->property("opened").toBool()
                && popup->property("content").value<QQuickItem*>())
                return true;
        }
        return false;
    })) << "the sheet is not up";
    const QString failed = u"Aucun fichier mis à la corbeille ; 1 fichier reste en place : « a.mkv » (introuvable)."_s;
    container->store()->postBanner(BannerMessage::Kind::error, failed); // as the sheet's Trash tells it
    QQuickItem* text = nullptr;
    ASSERT_TRUE(TestWait::until([&] { return (text = banner(window, failed)) != nullptr; }))
        << Legibility::texts(window->findChild<QQuickItem*>(u"settingsBanners"_s)).join(u" | "_s).toStdString();
    ASSERT_TRUE(SceneSettle::wait(*window));
    const QImage image = window->grabWindow();
    image.save(TestPaths::data(u"screens"_s) + u"/settings-trash-failed.png"_s);

    // The banner's symbol, left of its text, is drawn over the sheet in the error's red.
    const QRectF row = text->mapRectToScene(QRectF(-30, 0, 30, text->height())).intersected(QRectF(image.rect()));
    int red = 0;
    for (int y = int(row.top()); y < int(row.bottom()); ++y) {
        for (int x = int(row.left()); x < int(row.right()); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            red += pixel.red() > 180 && pixel.green() < 110 && pixel.blue() < 110;
        }
    }
    EXPECT_GT(red, 10) << "no red beside the failure's text";
}

// « Renommer » is answered in the window it was pressed in, even when every file it found had just
// been copied in and waits to be renamed.
TEST_F(SettingsWindowRenderTest, RenamingIsAnsweredInTheWindowItWasAskedFrom)
{
    useLibraryFolders();
    QQuickWindow* window = openSettings();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString copied = sandbox.path(u"Bibliothèque/Films/Intouchables.2011.FRENCH.1080p.BluRay.x264-GROUPE.mkv"_s);
    QFile file(copied);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // written this very minute
    file.close();
    Media media;
    media.id = u"intouchables"_s;
    media.kind = MediaKind::movie;
    media.title = u"Intouchables"_s;
    media.sortTitle = Media::sortKey(media.title);
    media.year = 2011;
    media.libraryKey = copied;
    media.metadataState = MetadataState::matched;
    media.addedAt = QDateTime::currentDateTime();
    media.updatedAt = media.addedAt;
    ASSERT_TRUE(container->database().upsert(media));
    const VideoFile video { .id = u"intouchables.mkv"_s,
        .mediaID = media.id,
        .path = copied,
        .filename = QFileInfo(copied).fileName(),
        .addedAt = media.addedAt };
    ASSERT_TRUE(container->database().upsert(video));
    QCoro::waitFor(container->store()->reloadFromDatabase());

    window->findChild<SettingsShell*>()->select(u"metadonnees"_s);
    click(window, u"renameButton"_s);

    EXPECT_TRUE(TestWait::until([&] {
        return banner(window,
                   u"Aucun fichier renommé : 1 fichier écrit il y a moins de 5 minutes sera renommé plus tard."_s)
            != nullptr;
    })) << Legibility::texts(window->findChild<QQuickItem*>(u"settingsBanners"_s)).join(u" | "_s).toStdString();
    EXPECT_TRUE(QFile::exists(copied));
}

// Return held in "Nouvelle source Torznab" adds the source and closes the sheet once: its repeats,
// which Qt mostly leaves unmarked, reach the button the closing sheet gives the focus back to and
// open nothing.
TEST_F(SettingsWindowRenderTest, AHeldReturnInTheTorznabSheetAddsOnceAndOpensNothing)
{
    QQuickWindow* window = openSettings();
    ASSERT_TRUE(window);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->findChild<SettingsShell*>()->select(u"sources"_s);
    QObject* downloads = nullptr;
    ASSERT_TRUE(
        TestWait::until([&] { return (downloads = window->findChild<QObject*>(u"downloadSettings"_s)) != nullptr; }));
    downloads->setProperty("showAdvanced", true);
    QQuickItem* opener = nullptr;
    ASSERT_TRUE(TestWait::until([&] {
        opener = window->findChild<QQuickItem*>(u"addTorznabButton"_s);
        return opener && opener->isVisible();
    }));
    opener->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    auto* sheet = window->findChild<IndexerSettings*>();
    ASSERT_TRUE(sheet && sheet->isAddingSource());
    sheet->setNewName(u"Jackett"_s);
    sheet->setNewEndpoint(u"http://127.0.0.1:9117/api/v2.0/indexers/all/results/torznab"_s);
    sheet->setNewKey(u"cle"_s);
    QQuickItem* key = window->findChild<QQuickItem*>(u"torznabKeyField"_s);
    ASSERT_TRUE(key);
    key->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(TestWait::until([&] { return key->hasActiveFocus(); }));

    const quint64 at = HeldKey::pressAndHold(*window, HeldKey::Return, 5000, 4);
    HeldKey::send(*window, HeldKey::Return, QEvent::KeyRelease, false, at + 300);

    EXPECT_EQ(container->releaseSearch()->sources().size(), 1);
    EXPECT_TRUE(TestWait::until([&] { return opener->hasActiveFocus(); })) << "the focus is not back on its button";
    EXPECT_FALSE(sheet->isAddingSource()) << "the sheet opened again";
}

} // namespace
