// The floating row over the detail column (sidebar toggle, back button, search field, rescan
// button): nothing of a screen's first line lies under it, nothing scrolled up reads through it, and
// with the sidebar hidden it starts at the window's edge.
#include "App/SidebarSection.h"
#include "MainWindowFixture.h"
#include "Persistence/AppSettings.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class FloatingRowTest : public MainWindowFixture
{
protected:
    /// The texts on screen that a control of the floating row covers, each with the control.
    QStringList textsUnderTheChrome() const
    {
        QList<QRectF> controls;
        QQuickItem* chrome = item(u"floatingChrome"_s);
        for (const char* name : { "sidebarToggle", "backButton", "searchField", "rescanButton" }) {
            if (QQuickItem* control = chrome->findChild<QQuickItem*>(QLatin1String(name)); control->isVisible())
                controls.append(control->mapRectToScene(control->boundingRect()));
        }
        QStringList covered;
        QList<QQuickItem*> pending { item(u"rootView"_s) };
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeLast();
            if (!next->isVisible() || next == chrome || next->opacity() == 0)
                continue;
            const QString text = next->property("text").toString();
            const QRectF area = next->mapRectToScene(next->boundingRect());
            for (const QRectF& control : controls) {
                if (!text.isEmpty() && area.width() > 0 && area.intersects(control))
                    covered.append(text);
            }
            pending += next->childItems();
        }
        return covered;
    }

    /// The tallest view of the detail column that scrolls up and down.
    QQuickItem* scrollingView() const
    {
        QQuickItem* tallest = nullptr;
        QList<QQuickItem*> pending { item(u"detailColumn"_s) };
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeLast();
            if (!next->isVisible())
                continue;
            const qreal overflow = next->property("contentHeight").toReal() - next->height();
            if (next->inherits("QQuickFlickable") && overflow > 100
                && (!tallest || next->property("contentHeight").toReal() > tallest->property("contentHeight").toReal()))
                tallest = next;
            pending += next->childItems();
        }
        return tallest;
    }

    /// The band of the window the floating row spans, as drawn now.
    QImage band()
    {
        QQuickItem* chrome = item(u"floatingChrome"_s);
        const QRectF area = chrome->mapRectToScene(chrome->boundingRect());
        const qreal ratio = window->effectiveDevicePixelRatio();
        return window->grabWindow().copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toRect());
    }
};

TEST_F(FloatingRowTest, CoversNoScreensFirstLine)
{
    useLibraryFolders();
    make();
    const QStringList films = fillLibrary();
    open();
    AppState& state = *container->appState();

    for (const SidebarSection section : Sidebar::allSections()) {
        state.selectSection(section);
        QTest::qWait(300);
        EXPECT_EQ(textsUnderTheChrome(), QStringList()) << Sidebar::title(section).toStdString();
        if (section == SidebarSection::home)
            save(u"main-window-home-under-the-row"_s);
    }
    state.selectSection(SidebarSection::home);
    state.push(AppRoute::media(films[1]));
    QTest::qWait(300);
    EXPECT_EQ(textsUnderTheChrome(), QStringList()) << "a title's page";
}

TEST_F(FloatingRowTest, CoversNoTextOfAnEmptyLibrarysHome)
{
    useLibraryFolders();
    make();
    open();
    ASSERT_TRUE(TestWait::until([&] { return shownText(u"Bienvenue dans Vimbo"_s); }));
    EXPECT_EQ(textsUnderTheChrome(), QStringList());
    save(u"main-window-first-run-under-the-row"_s);
}

// Scrolled, a screen's headings and posters pass under the row: its band shows the column's
// background and the row alone, as it does with the screen taken away.
TEST_F(FloatingRowTest, NothingScrolledUnderTheRowShowsThrough)
{
    useLibraryFolders();
    make();
    const QStringList films = fillLibrary();
    open();
    window->resize(1060, 680);
    AppState& state = *container->appState();
    const struct
    {
        const char* name;
        std::function<void()> show;
        const char* shown;
    } screens[] = {
        { "home", [&] { state.selectSection(SidebarSection::home); }, "Récemment ajoutés" },
        { "title page", [&] { state.push(AppRoute::media(films[1])); }, "Ma critique" },
    };
    for (const auto& screen : screens) {
        screen.show();
        ASSERT_TRUE(TestWait::until([&] { return shownText(QString::fromUtf8(screen.shown)); })) << screen.name;
        QQuickItem* view = nullptr;
        ASSERT_TRUE(TestWait::until([&] { return (view = scrollingView()) != nullptr; })) << screen.name;
        view->setProperty("contentY", view->property("originY").toReal() + 160);
        save(u"main-window-scrolled-under-the-row-"_s + QString::fromUtf8(screen.name).replace(u' ', u'-'));
        const QImage scrolled = band();

        item(u"detailColumn"_s)->setVisible(false);
        const QImage bare = band();
        item(u"detailColumn"_s)->setVisible(true);

        EXPECT_EQ(scrolled, bare) << screen.name;
    }
}

// Linux draws the window's buttons in its own title bar: the row starts at the column's edge, and
// the strip that reveals a hidden sidebar leaves the row's toggle to the pointer.
TEST_F(FloatingRowTest, WithTheSidebarHiddenTheToggleStandsAtTheWindowsEdgeAndStaysThere)
{
    useLibraryFolders();
    make();
    fillLibrary();
    open();
    QQuickItem* toggle = item(u"sidebarToggle"_s);
    ASSERT_TRUE(toggle);
    ASSERT_FALSE(item(u"sidebar"_s)->isVisible());
    EXPECT_DOUBLE_EQ(toggle->mapToScene(QPointF(0, 0)).x(), 14);

    const QPoint centre = toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint();
    QObject* presenter = item(u"rootView"_s)->property("presenter").value<QObject*>();
    ASSERT_TRUE(presenter);
    QTest::mouseMove(window, centre);
    QCoreApplication::processEvents();
    EXPECT_FALSE(presenter->property("shown").toBool()) << "reaching the toggle reveals nothing";
    EXPECT_DOUBLE_EQ(toggle->mapToScene(QPointF(0, 0)).x(), 14);

    QTest::mouseMove(window, QPoint(4, window->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(presenter->property("shown").toBool()) << "the edge below the row reveals it";
}

} // namespace
