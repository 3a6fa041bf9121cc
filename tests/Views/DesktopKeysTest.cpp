// The keys of a Linux desktop in a window of the program: Return presses the focused button as
// Space does, a form still takes Return from its fields, and a control that reads Return keeps it;
// Tab and Shift+Tab go through rows, grids and rows of rows in reading order, whatever order their
// cells were made in, and each cell they reach is brought into view.
#include "HeldKey.h"
#include "KeyboardWalk.h"
#include "QmlScene.h"
#include "QuickTree.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace {

// Every kind of button the screens use, a check box and a field, in a form that takes Return.
const QByteArray Form = R"(
Item {
    width: 400
    height: 600
    property int submitted: 0
    Keys.onReturnPressed: submitted++
    Keys.onEnterPressed: submitted++

    Column {
        PrimaryButtonStyle { objectName: "primary"; text: "Continuer"; property int hits: 0; onClicked: hits++ }
        SecondaryButtonStyle { objectName: "secondary"; text: "Annuler"; property int hits: 0; onClicked: hits++ }
        Button { objectName: "plain"; flat: true; text: "Choisir…"; property int hits: 0; onClicked: hits++ }
        FocusButton { objectName: "drawn"; width: 20; height: 20; property int hits: 0; onClicked: hits++ }
        LinkButton { objectName: "link"; text: "Mot de passe oublié ?"; property int hits: 0; onClicked: hits++ }
        CircleActionButton { objectName: "circle"; symbol: "pause.fill"; toolTip: "Mettre en pause"; property int hits: 0; onClicked: hits++ }
        AccentLink { objectName: "accent"; text: "Redonner sa chance"; property int hits: 0; onClicked: hits++ }
        Button {
            objectName: "ownReturn"
            text: "Le sien"
            property int hits: 0
            property int returns: 0
            onClicked: hits++
            Keys.onReturnPressed: returns++
        }
        CheckBox { objectName: "check"; text: "Se souvenir"; property int hits: 0; onClicked: hits++ }
        TextField { objectName: "field"; width: 200; property int hits: 0 }
        // Return submits it and moves on to the button after it, as "Lire" or "Supprimer" follow a field.
        TextField { objectName: "submits"; width: 200; Keys.onReturnPressed: after.forceActiveFocus(Qt.TabFocusReason) }
        PrimaryButtonStyle { id: after; objectName: "after"; text: "Supprimer"; property int hits: 0; onClicked: hits++ }
        // A button that opens a sheet, which gives it the focus back as it closes: Return in the
        // sheet's field adds and closes it, as "Nouvelle source Torznab" does; its own button too.
        SecondaryButtonStyle {
            id: opener
            objectName: "opener"
            text: "Ajouter une adresse Torznab…"
            property int hits: 0
            onClicked: { hits++; sheet.open() }
        }
    }
    Popup {
        id: sheet
        objectName: "sheet"
        modal: true
        focus: true
        onOpened: sheetField.forceActiveFocus(Qt.TabFocusReason)
        // As a sheet of the program's windows does there.
        onClosed: opener.forceActiveFocus(Qt.TabFocusReason)
        Column {
            TextField { id: sheetField; objectName: "sheetField"; width: 200; onAccepted: sheet.close() }
            PrimaryButtonStyle { objectName: "sheetButton"; text: "Ajouter"; property int hits: 0; onClicked: { hits++; sheet.close() } }
        }
    }
}
)";

struct ReturnCase
{
    const char* control;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int hits; ///< clicks of the control
    int submitted; ///< Returns the form took
};

class DesktopKeysFormTest : public testing::Test
{
protected:
    QQuickItem* showForm()
    {
        QQuickItem* form = scene.show(Form);
        scene.window().requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
        return form;
    }

    QmlScene scene;
};

class DesktopKeysReturnTest : public DesktopKeysFormTest, public testing::WithParamInterface<ReturnCase>
{
};

TEST_P(DesktopKeysReturnTest, ReturnPressesTheFocusedButtonAndTheFormTakesItFromTheRest)
{
    const ReturnCase& given = GetParam();
    QQuickItem* form = showForm();
    ASSERT_TRUE(form);
    QQuickItem* control = QuickTree::named(form, QString::fromLatin1(given.control)).value(0);
    ASSERT_TRUE(control);
    control->forceActiveFocus(Qt::TabFocusReason);

    QTest::keyClick(&scene.window(), given.key, given.modifiers);

    EXPECT_EQ(control->property("hits").toInt(), given.hits);
    EXPECT_EQ(form->property("submitted").toInt(), given.submitted);
    EXPECT_FALSE(control->property("checked").toBool()) << "Return checks nothing";
}

INSTANTIATE_TEST_SUITE_P(Controls, DesktopKeysReturnTest,
    testing::Values(ReturnCase { "primary", Qt::Key_Return, Qt::NoModifier, 1, 0 },
        ReturnCase { "secondary", Qt::Key_Enter, Qt::KeypadModifier, 1, 0 },
        ReturnCase { "plain", Qt::Key_Return, Qt::NoModifier, 1, 0 },
        ReturnCase { "drawn", Qt::Key_Return, Qt::NoModifier, 1, 0 },
        ReturnCase { "link", Qt::Key_Enter, Qt::KeypadModifier, 1, 0 },
        ReturnCase { "circle", Qt::Key_Return, Qt::NoModifier, 1, 0 },
        ReturnCase { "circle", Qt::Key_Space, Qt::NoModifier, 1, 0 },
        ReturnCase { "accent", Qt::Key_Return, Qt::NoModifier, 1, 0 },
        ReturnCase { "accent", Qt::Key_Space, Qt::NoModifier, 1, 0 },
        ReturnCase { "primary", Qt::Key_Space, Qt::NoModifier, 1, 0 },
        // Ctrl+Return is no press of the button; the form may take it.
        ReturnCase { "primary", Qt::Key_Return, Qt::ControlModifier, 0, 1 },
        ReturnCase { "check", Qt::Key_Return, Qt::NoModifier, 0, 1 },
        ReturnCase { "field", Qt::Key_Return, Qt::NoModifier, 0, 1 }),
    [](const testing::TestParamInfo<ReturnCase>& info) {
        return std::string(info.param.control) + "_" + std::to_string(info.index);
    });

// Return or Space held down: the key repeats (a release and a press) until it is let go. Qt marks
// the repeats, or, reading X's release before the press that goes with it, does not: the two then
// share the X server's time, and only that tells them from a second stroke. A button the key pressed
// stays down and is clicked once, at the latest when the key is let go; a button the focus reached
// meanwhile (the first press submitted a field and moved on, or closed a sheet, which gave the focus
// back to the button that opened it) is not pressed at all. Space in a field types a space a repeat.
struct HeldKeyCase
{
    const char* name;
    const HeldKey::Key* key;
    const char* focused; ///< where the key is first pressed
    const char* button; ///< the control that ends up with the focus
    int hits; ///< clicks of that control
    bool marked; ///< Qt marks the repeats
    const char* pressed = nullptr; ///< the button the first press clicked, if not that one
};

class DesktopKeysHeldKeyTest : public DesktopKeysFormTest, public testing::WithParamInterface<HeldKeyCase>
{
protected:
    void send(const HeldKey::Key& key, QEvent::Type type, bool marked, quint64 at)
    {
        HeldKey::send(scene.window(), key, type, marked, at);
    }
    QQuickItem* named(const char* name)
    {
        // The sheet's items lie in the window's overlay, outside the form.
        return QuickTree::named(scene.window().contentItem(), QString::fromLatin1(name)).value(0);
    }
};

TEST_P(DesktopKeysHeldKeyTest, ARepeatPressesNoButtonTheKeyDidNotPress)
{
    const HeldKeyCase& given = GetParam();
    QQuickItem* form = showForm();
    QQuickItem* opener = named("opener");
    ASSERT_TRUE(opener);
    if (QString::fromLatin1(given.focused).startsWith(u"sheet"_s)) {
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&scene.window(), Qt::Key_Space);
        ASSERT_TRUE(TestWait::until([&] {
            QQuickItem* field = named("sheetField");
            return field && field->hasActiveFocus();
        })) << "no sheet";
    }
    QQuickItem* focused = named(given.focused);
    QQuickItem* button = named(given.button);
    QQuickItem* pressed = given.pressed ? named(given.pressed) : button; // found while its sheet shows
    ASSERT_TRUE(focused && button && pressed);
    focused->forceActiveFocus(Qt::TabFocusReason);
    const int before = button->property("hits").toInt();
    const int openings = opener->property("hits").toInt();

    // Held: a repeat comes every 40 ms; the focus moves on meanwhile.
    const quint64 at = HeldKey::pressAndHold(scene.window(), *given.key, 1000, 3, given.marked);
    ASSERT_TRUE(TestWait::until([&] { return button->hasActiveFocus(); }));
    EXPECT_EQ(button->property("hits").toInt() - before, given.marked ? 0 : given.hits) << "clicked before let go";
    EXPECT_EQ(button->property("down").toBool(), given.marked && given.hits > 0);
    send(*given.key, QEvent::KeyRelease, false, at + 400);

    EXPECT_FALSE(button->property("down").toBool());
    EXPECT_EQ(button->property("hits").toInt() - before, given.hits);
    EXPECT_EQ(form->property("submitted").toInt(), 0);
    if (pressed != button) {
        EXPECT_EQ(pressed->property("hits").toInt(), 1);
    }
    if (button == opener) {
        EXPECT_EQ(opener->property("hits").toInt(), openings) << "the sheet opened again";
        EXPECT_FALSE(form->findChild<QObject*>(u"sheet"_s)->property("visible").toBool()) << "the sheet opened again";
    }
}

INSTANTIATE_TEST_SUITE_P(Held, DesktopKeysHeldKeyTest,
    testing::Values(HeldKeyCase { "OnAButton", &HeldKey::Return, "primary", "primary", 1, true },
        HeldKeyCase { "OnAButtonUnmarked", &HeldKey::Return, "primary", "primary", 1, false },
        HeldKeyCase { "OnARoundButton", &HeldKey::Return, "circle", "circle", 1, true },
        HeldKeyCase { "FromAFieldThatMovesOnToAButton", &HeldKey::Return, "submits", "after", 0, true },
        HeldKeyCase { "FromAFieldThatMovesOnToAButtonUnmarked", &HeldKey::Return, "submits", "after", 0, false },
        HeldKeyCase { "FromASheetsFieldBackToItsOpener", &HeldKey::Return, "sheetField", "opener", 0, true },
        HeldKeyCase { "FromASheetsFieldBackToItsOpenerUnmarked", &HeldKey::Return, "sheetField", "opener", 0, false },
        HeldKeyCase {
            "FromASheetsButtonBackToItsOpenerUnmarked", &HeldKey::Return, "sheetButton", "opener", 0, false, "sheetButton" },
        HeldKeyCase { "SpaceOnAButton", &HeldKey::Space, "primary", "primary", 1, true },
        HeldKeyCase { "SpaceOnAButtonUnmarked", &HeldKey::Space, "primary", "primary", 1, false },
        HeldKeyCase { "SpaceOnALink", &HeldKey::Space, "link", "link", 1, true },
        HeldKeyCase { "SpaceOnALinkUnmarked", &HeldKey::Space, "link", "link", 1, false },
        HeldKeyCase { "SpaceOnACheckBoxUnmarked", &HeldKey::Space, "check", "check", 1, false },
        HeldKeyCase {
            "SpaceFromASheetsButtonBackToItsOpenerUnmarked", &HeldKey::Space, "sheetButton", "opener", 0, false, "sheetButton" }),
    [](const testing::TestParamInfo<HeldKeyCase>& info) { return std::string(info.param.name); });

// A field takes every repeat: held down, Space types a space at each.
TEST_F(DesktopKeysHeldKeyTest, SpaceHeldInAFieldTypesAtEachRepeat)
{
    showForm();
    QQuickItem* field = named("field");
    field->forceActiveFocus(Qt::TabFocusReason);

    const quint64 at = HeldKey::pressAndHold(scene.window(), HeldKey::Space, 1000, 3);
    send(HeldKey::Space, QEvent::KeyRelease, false, at + 40);

    EXPECT_EQ(field->property("text").toString(), u"    "_s);
}

// Two strokes are two presses, however quick: each at its own time.
TEST_F(DesktopKeysHeldKeyTest, TwoStrokesPressTwice)
{
    QQuickItem* form = showForm();
    QQuickItem* button = QuickTree::named(form, u"primary"_s).value(0);
    button->forceActiveFocus(Qt::TabFocusReason);

    for (const HeldKey::Key* key : { &HeldKey::Return, &HeldKey::Space }) {
        for (const quint64 at : { 1000, 1090 }) {
            send(*key, QEvent::KeyPress, false, at);
            send(*key, QEvent::KeyRelease, false, at + 60);
        }
    }

    EXPECT_EQ(button->property("hits").toInt(), 4);
}

// Each "Retirer" of a list gives the focus to the next row's as its row goes: held down, the key
// removes one row, not row after row.
TEST_F(DesktopKeysHeldKeyTest, AHeldKeyRemovesOneRowOfAListWhoseFocusMovesOn)
{
    for (const HeldKey::Key* key : { &HeldKey::Return, &HeldKey::Space }) {
        for (const bool marked : { false, true }) {
            QmlScene list;
            QQuickItem* rows = list.show(R"(
Column {
    width: 300
    readonly property int remaining: repeater.count
    Repeater {
        id: repeater
        model: ListModel { ListElement { n: 0 } ListElement { n: 1 } ListElement { n: 2 } ListElement { n: 3 } }
        delegate: SecondaryButtonStyle {
            required property int index
            objectName: "retirer"
            text: "Retirer"
            onClicked: {
                const next = repeater.itemAt(index + 1)
                repeater.model.remove(index)
                if (next)
                    next.forceActiveFocus(Qt.TabFocusReason)
            }
        }
    }
}
)");
            ASSERT_TRUE(rows);
            list.window().requestActivate();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&list.window()));
            QuickTree::named(rows, u"retirer"_s).value(0)->forceActiveFocus(Qt::TabFocusReason);

            const quint64 at = HeldKey::pressAndHold(list.window(), *key, 1000, 4, marked);
            HeldKey::send(list.window(), *key, QEvent::KeyRelease, false, at + 400);

            EXPECT_EQ(rows->property("remaining").toInt(), 3) << key->text << (marked ? " marked" : "");
        }
    }
}

TEST_F(DesktopKeysReturnTest, AButtonThatReadsReturnItselfKeepsIt)
{
    QQuickItem* form = showForm();
    QQuickItem* button = QuickTree::named(form, u"ownReturn"_s).value(0);
    ASSERT_TRUE(button);
    button->forceActiveFocus(Qt::TabFocusReason);

    QTest::keyClick(&scene.window(), Qt::Key_Return);

    EXPECT_EQ(button->property("returns").toInt(), 1);
    EXPECT_EQ(button->property("hits").toInt(), 0);
    EXPECT_EQ(form->property("submitted").toInt(), 0);
}

// A button before and after; a row of 30 cells, 5 in view; a grid of 4 columns, 2 rows in view,
// under a title, whose cells scrolled away wait to be used again;
// a list of 6 rows of 12 cells, each row with a title button, 2 rows in view. Each cell is named
// after its place: "cell-3", "tile-17", "row-2" and "row-2-cell-5".
const QByteArray Views = R"(
Column {
    width: 600

    component Cell: Rectangle {
        width: 100
        height: 60
        activeFocusOnTab: true
        color: "grey"

        FocusRing { outset: -2 }
    }

    FocusButton { objectName: "before"; width: 80; height: 30 }
    ListView {
        objectName: "row"
        width: 600
        height: 60
        orientation: ListView.Horizontal
        spacing: 20
        model: ListModel {
            id: cells
            Component.onCompleted: {
                for (let index = 0; index < 30; ++index)
                    append({ "name": "cell-" + index });
            }
        }
        delegate: Cell { required property string name; objectName: name }
    }
    GridView {
        objectName: "grid"
        width: 600
        height: 160
        cellWidth: 150
        cellHeight: 80
        clip: true
        reuseItems: true
        model: 40
        header: Text { text: "Tuiles" }
        delegate: Cell { required property int index; objectName: "tile-" + index }
    }
    ListView {
        objectName: "rows"
        width: 600
        height: 200
        clip: true
        model: 6
        delegate: Column {
            id: slot
            required property int index
            FocusButton { objectName: "row-" + slot.index; width: 80; height: 30 }
            ListView {
                width: 600
                height: 60
                orientation: ListView.Horizontal
                spacing: 20
                model: 12
                delegate: Cell { required property int index; objectName: "row-" + slot.index + "-cell-" + index }
            }
        }
    }
    FocusButton { objectName: "after"; width: 80; height: 30 }

    function addInFront() { cells.insert(0, { "name": "cell-new" }) }
}
)";

class DesktopKeysTabTest : public testing::Test
{
protected:
    void SetUp() override
    {
        views = scene.show(Views);
        ASSERT_TRUE(views);
        scene.window().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
    }

    QQuickItem* named(const QString& name) const { return QuickTree::named(views, name).value(0); }

    /// Scrolls `view` to its end and back: the cells in front are made again, after the others.
    void scrollAwayAndBack(const QString& view)
    {
        QMetaObject::invokeMethod(named(view), "positionViewAtEnd");
        QMetaObject::invokeMethod(named(view), "positionViewAtBeginning");
    }

    /// The names of the stops from "before" to "after", in reading order.
    static QStringList readingOrder()
    {
        QStringList order { u"before"_s };
        for (int cell = 0; cell < 30; ++cell)
            order.append(u"cell-%1"_s.arg(cell));
        for (int tile = 0; tile < 40; ++tile)
            order.append(u"tile-%1"_s.arg(tile));
        for (int row = 0; row < 6; ++row) {
            order.append(u"row-%1"_s.arg(row));
            for (int cell = 0; cell < 12; ++cell)
                order.append(u"row-%1-cell-%2"_s.arg(row).arg(cell));
        }
        order.append(u"after"_s);
        return order;
    }

    QmlScene scene { nullptr, QSize(600, 560) };
    QQuickItem* views = nullptr;
};

TEST_F(DesktopKeysTabTest, TabAndShiftTabReadTheCellsInOrderAndEachComesIntoView)
{
    for (const QString& view : { u"row"_s, u"grid"_s, u"rows"_s })
        scrollAwayAndBack(view);
    named(u"before"_s)->forceActiveFocus(Qt::TabFocusReason);

    // All the way round, back to where it started.
    const QList<KeyboardWalk::Stop> forward = KeyboardWalk::tabThrough(scene.window(), 400);
    EXPECT_EQ(KeyboardWalk::names(forward).join(u' ').toStdString(),
        (readingOrder().mid(1) << u"before"_s).join(u' ').toStdString());
    EXPECT_EQ(KeyboardWalk::outOfView(forward), "");

    named(u"after"_s)->forceActiveFocus(Qt::TabFocusReason);
    const QList<KeyboardWalk::Stop> backward = KeyboardWalk::tabThrough(scene.window(), 400, true);
    QStringList reversed = readingOrder();
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(KeyboardWalk::names(backward).join(u' ').toStdString(),
        (reversed.mid(1) << u"after"_s).join(u' ').toStdString());
    EXPECT_EQ(KeyboardWalk::outOfView(backward), "");
}

TEST_F(DesktopKeysTabTest, ACellAddedInFrontIsReadFirst)
{
    ASSERT_TRUE(TestWait::until([&] { return named(u"cell-4"_s) != nullptr; }));
    QMetaObject::invokeMethod(views, "addInFront");
    ASSERT_TRUE(TestWait::until([&] { return named(u"cell-new"_s) != nullptr; }));
    named(u"before"_s)->forceActiveFocus(Qt::TabFocusReason);

    const QList<KeyboardWalk::Stop> stops = KeyboardWalk::tabThrough(scene.window(), 4);

    EXPECT_EQ(KeyboardWalk::names(stops).join(u' ').toStdString(), "cell-new cell-0 cell-1 cell-2");
}

} // namespace
