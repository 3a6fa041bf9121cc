// A menu whose entries follow a model (the player's tracks): rows added while it is closed are laid
// out when it opens, one under the other, so that a click lands on the entry drawn under it.
#include "QmlScene.h"
#include "TestWait.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QQuickItem* entryAt(QObject* menu, int index)
{
    QQuickItem* entry = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
    return entry;
}

/// Where each entry lies in the menu's list, in order.
QList<QRectF> entryPlaces(QObject* menu)
{
    QList<QRectF> places;
    const int count = QQmlProperty::read(menu, u"count"_s).toInt();
    for (int index = 0; index < count; ++index) {
        const QQuickItem* entry = entryAt(menu, index);
        places.append(entry ? QRectF(entry->x(), entry->y(), entry->width(), entry->height()) : QRectF());
    }
    return places;
}

} // namespace

TEST(FittingMenuTest, RowsAddedWhileClosedAreLaidOutWhenItOpens)
{
    QmlScene scene(nullptr, QSize(600, 700));
    QQuickItem* host = scene.show(R"(
        Item {
            width: 600; height: 700
            function add(name) { rows.append({ name: name }) }
            property alias menu: menu
            ListModel { id: rows; ListElement { name: "Aucun" } }
            FittingMenu {
                id: menu
                y: 400
                Instantiator {
                    model: rows
                    delegate: MenuItem { required property string name; text: name; height: 30 }
                    onObjectAdded: (index, item) => menu.insertItem(index, item)
                    onObjectRemoved: (index, item) => menu.removeItem(item)
                }
                MenuSeparator {}
                MenuItem { text: "Importer un fichier…"; height: 30 }
            }
        })");
    ASSERT_TRUE(host);
    auto* menu = host->property("menu").value<QObject*>();
    ASSERT_TRUE(menu);
    // Opened and closed once, as the player's menu is before the tracks are known.
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(TestWait::until([&] { return QQmlProperty::read(menu, u"opened"_s).toBool(); }));
    QMetaObject::invokeMethod(menu, "close");
    ASSERT_TRUE(TestWait::until([&] { return !QQmlProperty::read(menu, u"visible"_s).toBool(); }));

    for (const char* name : { "Français", "Anglais (forcés)", "Sous‑titres 3" })
        QMetaObject::invokeMethod(host, "add", Q_ARG(QVariant, QString::fromUtf8(name)));
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(TestWait::until([&] { return QQmlProperty::read(menu, u"opened"_s).toBool(); }));
    ASSERT_TRUE(SceneSettle::wait(scene.window()));

    const QList<QRectF> places = entryPlaces(menu);
    ASSERT_EQ(places.size(), 6);
    for (qsizetype index = 1; index < places.size(); ++index)
        EXPECT_DOUBLE_EQ(places[index].top(), places[index - 1].bottom()) << "entry " << index << " is not under the one before";
    const auto* list = QQmlProperty::read(menu, u"contentItem"_s).value<QQuickItem*>();
    ASSERT_TRUE(list);
    EXPECT_GE(list->height(), places.last().bottom()) << "the menu is shorter than its entries";
}
