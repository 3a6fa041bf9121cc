// The menu bar of the real main window as a Linux desktop's: F10 opens its first menu, Alt and a
// title's letter that title's, each with its first entry chosen, Left and Right go from one menu to
// the next; a click on a title after Escape closed its menu opens it again, and the pointer moving
// along the bar while a menu is open opens the one under it.
#include "MainWindowFixture.h"
#include "QuickTree.h"
#include "TestWait.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class MenuBarKeysTest : public MainWindowFixture
{
protected:
    void SetUp() override { openOverTheLibrary(); }

    QQuickItem* title(const QString& text) const
    {
        for (QQuickItem* found : QuickTree::named(window->contentItem(), u"menuTitle"_s)) {
            if (found->property("text").toString() != text)
                continue;
            // Hovered under the pointer, as on a desktop: offscreen, Qt's controls take no hover.
            found->setProperty("hoverEnabled", true);
            return found;
        }
        return nullptr;
    }

    /// The open menu's title and its chosen entry's text ("" for none), once a menu is open.
    std::pair<QString, QString> shown() const
    {
        QObject* menu = nullptr;
        if (!TestWait::until([&] { return (menu = openMenu()) != nullptr; }))
            return {};
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(
            menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, menu->property("currentIndex").toInt()));
        return { menu->property("title").toString(), entry ? entry->property("text").toString() : QString() };
    }

    bool closed() const
    {
        return TestWait::until([&] { return openMenu() == nullptr; });
    }

    /// A click as the pointer makes it: it comes over `target` first, which shows it hovered.
    void pointAndClick(QQuickItem* target)
    {
        const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseMove(window, centre);
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    }
};

TEST_F(MenuBarKeysTest, TheKeysOpenTheMenusWithTheirFirstEntryChosen)
{
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* menu;
        const char* entry;
    } steps[] = {
        { Qt::Key_F10, Qt::NoModifier, "Vimbo", "À propos de Vimbo" },
        { Qt::Key_Right, Qt::NoModifier, "Médiathèque", "Rechercher…" },
        { Qt::Key_Right, Qt::NoModifier, "Aide", "Découvrir Vimbo" },
        { Qt::Key_Right, Qt::NoModifier, "Vimbo", "À propos de Vimbo" },
        { Qt::Key_Left, Qt::NoModifier, "Aide", "Découvrir Vimbo" },
    };
    for (const auto& step : steps) {
        QTest::keyClick(window, step.key, step.modifiers);
        EXPECT_EQ(shown(), std::pair(QString::fromUtf8(step.menu), QString::fromUtf8(step.entry))) << step.menu;
    }
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(closed());

    for (const auto& [key, menu] : { std::pair { Qt::Key_M, u"Médiathèque"_s }, std::pair { Qt::Key_A, u"Aide"_s },
             std::pair { Qt::Key_V, u"Vimbo"_s } }) {
        QTest::keyClick(window, key, Qt::AltModifier);
        EXPECT_EQ(shown().first, menu);
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(closed()) << menu.toStdString();
    }
}

TEST_F(MenuBarKeysTest, AClickAfterEscapeOpensTheMenuAgainAndThePointerSwitchesMenus)
{
    QQuickItem* library = title(u"Médiathèque"_s);
    QQuickItem* help = title(u"Aide"_s);
    ASSERT_TRUE(library && help);
    const QPoint onLibrary = library->mapToScene(QPointF(library->width() / 2, library->height() / 2)).toPoint();
    for (int round = 0; round < 2; ++round) {
        pointAndClick(library);
        EXPECT_EQ(shown(), std::pair(u"Médiathèque"_s, QString())) << "round " << round;
        QTest::mouseMove(window, onLibrary + QPoint(2, 0)); // the hand rests on the title
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(closed()) << "round " << round;
    }

    pointAndClick(library);
    ASSERT_EQ(shown().first, u"Médiathèque"_s);
    QTest::mouseMove(window, help->mapToScene(QPointF(help->width() / 2, help->height() / 2)).toPoint());
    EXPECT_TRUE(TestWait::until([&] {
        QObject* menu = openMenu();
        return menu && menu->property("title").toString() == u"Aide"_s;
    }));
    pointAndClick(help);
    EXPECT_TRUE(closed()) << "a click on the open menu's title closes it";
    QTest::mouseMove(window, library->mapToScene(QPointF(library->width() / 2, library->height() / 2)).toPoint());
    EXPECT_EQ(openMenu(), nullptr) << "with no menu open, the pointer opens none";
}

} // namespace
