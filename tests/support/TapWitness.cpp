/*
 * Finds the tap handlers in a tree of items and observes which of them respond to a simulated
 * click. Handlers are recognised by class name and read through their properties. A click waits
 * until the target has settled, puts a signal spy on each handler found in the window, and only
 * then sends the mouse event, so a second handler reacting to the same click shows up in the
 * result.
 */
#include "TapWitness.h"

#include "SettledClick.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

namespace TapWitness {

namespace {

bool isTapHandler(const QObject* object)
{
    return object->inherits("QQuickTapHandler");
}

QQuickItem* itemOf(const QObject* handler)
{
    return handler->property("parent").value<QQuickItem*>();
}

// Shown and taking the pointer: every item from it up to the window is visible and enabled.
bool reachable(const QObject* handler)
{
    const QQuickItem* item = itemOf(handler);
    return handler->property("enabled").toBool() && item && item->isVisible() && item->isEnabled() && item->width() > 0
        && item->height() > 0;
}

// Handlers are QObject children of an item but not visual children, so both lists are walked. An
// item's own handlers come before those of its descendants.
void collect(QQuickItem* item, QList<QObject*>& found)
{
    for (QObject* child : item->children()) {
        if (isTapHandler(child))
            found.append(child);
    }
    for (QQuickItem* child : item->childItems())
        collect(child, found);
}

// Tries left, then right, then back: a handler that takes both left and right is clicked with
// left. Left is also the fallback when none of the three is accepted.
Qt::MouseButton buttonOf(const QObject* handler)
{
    const auto buttons = Qt::MouseButtons::fromInt(handler->property("acceptedButtons").toInt());
    for (const Qt::MouseButton button : { Qt::LeftButton, Qt::RightButton, Qt::BackButton }) {
        if (buttons.testFlag(button))
            return button;
    }
    return Qt::LeftButton;
}

} // namespace

QList<QObject*> handlersUnder(QQuickItem* root)
{
    QList<QObject*> all;
    collect(root, all);
    QList<QObject*> found;
    for (QObject* handler : all) {
        if (reachable(handler))
            found.append(handler);
    }
    return found;
}

QList<QObject*> click(QQuickWindow& window, QObject* handler)
{
    // A sheet just shown is laid out at the next polish: a control read before then stands where a
    // neighbour will.
    const std::optional<QPoint> middle = SettledClick::place(*itemOf(handler));
    if (!middle)
        return {};
    QList<QObject*> all;
    // Unlike `handlersUnder`, this keeps disabled and hidden handlers too, so an unexpected tap on
    // one would also be reported.
    collect(window.contentItem(), all);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QObject* each : all)
        spies.push_back(std::make_unique<QSignalSpy>(each, SIGNAL(tapped(QEventPoint, Qt::MouseButton))));
    QTest::mouseClick(&window, buttonOf(handler), {}, *middle);
    QList<QObject*> tapped;
    // Spy and handler share an index, so the result keeps the tree's order.
    for (qsizetype index = 0; index < all.size(); ++index) {
        if (!spies[std::size_t(index)]->isEmpty())
            tapped.append(all[index]);
    }
    return tapped;
}

QString describe(const QObject* handler)
{
    const QQuickItem* item = itemOf(handler);
    QString name = item ? QString::fromLatin1(item->metaObject()->className()) : QStringLiteral("?");
    for (const QQuickItem* named = item; named; named = named->parentItem()) {
        if (!named->objectName().isEmpty()) {
            name = named->objectName();
            break;
        }
    }
    // An object without a QML context gets no file name.
    if (const QQmlContext* context = qmlContext(handler))
        name += QLatin1Char(' ') + context->baseUrl().fileName();
    return name;
}

} // namespace TapWitness
