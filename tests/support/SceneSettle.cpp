#include "SceneSettle.h"

#include "TestWait.h"

#include <QQuickItem>
#include <QSet>
#include <QStringList>

namespace {

// `Image.Loading` and `Loader.Loading` share this value.
constexpr int StatusLoading = 2;

bool isEndless(const QObject& animation)
{
    return animation.property("loops").toInt() < 0;
}

// A view's highlight glides to its current item along the view's axis (a list's delegates may sit
// elsewhere across it), and the content follows the highlight.
bool highlightMoving(const QObject& view)
{
    if (!view.property("highlightFollowsCurrentItem").toBool())
        return false;
    const auto* highlight = view.property("highlightItem").value<QQuickItem*>();
    const auto* current = view.property("currentItem").value<QQuickItem*>();
    if (!highlight || !current)
        return false;
    const auto apart = [](qreal a, qreal b) { return !qFuzzyCompare(a + 1, b + 1); };
    const QVariant orientation = view.property("orientation");
    const bool grid = !view.inherits("QQuickListView");
    const bool alongX = grid || orientation.toInt() == Qt::Horizontal;
    const bool alongY = grid || orientation.toInt() == Qt::Vertical;
    return (alongX && apart(highlight->x(), current->x())) || (alongY && apart(highlight->y(), current->y()));
}

bool isBusy(const QObject& object, SceneSettle::Loads loads)
{
    if (object.inherits("QQuickTransition"))
        return object.property("running").toBool();
    if (object.inherits("QQuickAbstractAnimation"))
        return object.property("running").toBool() && !object.property("paused").toBool();
    if (object.inherits("QQuickLoader"))
        return object.property("status").toInt() == StatusLoading;
    if (object.inherits("QQuickImageBase"))
        return loads == SceneSettle::Loads::finished && object.property("status").toInt() == StatusLoading;
    if (object.inherits("QQuickItemView") && highlightMoving(object))
        return true;
    if (object.inherits("QQuickFlickable"))
        return object.property("moving").toBool();
    return false;
}

// Walks both trees: delegates and loaded items are not their parents' QObject children, and the
// transitions and behaviours of an item are not items. An endless animation (a spinner) never ends,
// so it and what it drives are left out, and so is what is hidden.
QObject* firstBusy(QObject* object, SceneSettle::Loads loads, QSet<QObject*>& seen)
{
    if (!object || seen.contains(object))
        return nullptr;
    seen.insert(object);
    if (object->inherits("QQuickAbstractAnimation") && isEndless(*object))
        return nullptr;
    if (const auto* item = qobject_cast<QQuickItem*>(object); item && !item->isVisible())
        return nullptr; // not drawn; a hidden view's transition may also wait for good
    if (isBusy(*object, loads))
        return object;
    for (QObject* child : object->children())
        if (QObject* busy = firstBusy(child, loads, seen))
            return busy;
    if (auto* item = qobject_cast<QQuickItem*>(object))
        for (QQuickItem* child : item->childItems())
            if (QObject* busy = firstBusy(child, loads, seen))
                return busy;
    return nullptr;
}

QObject* firstBusy(QQuickWindow& window, SceneSettle::Loads loads)
{
    QSet<QObject*> seen;
    QObject* busy = firstBusy(window.contentItem(), loads, seen);
    return busy ? busy : firstBusy(&window, loads, seen);
}

// "NumberAnimation in Rectangle 'badge' in PosterCard": what a failed wait names.
QString describe(const QObject* object)
{
    QStringList chain;
    for (int depth = 0; object && depth < 6; ++depth, object = object->parent())
        chain << QString::fromLatin1(object->metaObject()->className()) + (object->objectName().isEmpty()
            ? QString() : QStringLiteral(" '") + object->objectName() + QLatin1Char('\''));
    return chain.join(QStringLiteral(" in "));
}

} // namespace

bool SceneSettle::isSettled(QQuickWindow& window, Loads loads)
{
    return firstBusy(window, loads) == nullptr;
}

bool SceneSettle::isSettled(QQuickItem& root, Loads loads)
{
    QSet<QObject*> seen;
    return firstBusy(&root, loads, seen) == nullptr;
}

bool SceneSettle::wait(QQuickWindow& window, Loads loads)
{
    if (TestWait::until([&] { return isSettled(window, loads); }))
        return true;
    qWarning().noquote() << "Still busy:" << describe(firstBusy(window, loads));
    return false;
}
