// A tap acts on the control under the pointer and on nothing beneath it. A TapHandler left to its
// default policy takes only a passive grab on press, so Qt goes on delivering the press below it,
// through a sheet too: a tap on a sheet's tab or tile also opened the poster under the sheet. Taking
// the exclusive grab, the topmost handler keeps the tap to itself; but not on a Text (a symbol),
// which refuses the press after its handler took it, so that the list or the sheet under it takes
// the grab away and the tap is lost: there the handler lies in an item of its own. Read from the
// views' sources, so that a new handler keeps the rule without anyone remembering it.
#include "QmlElements.h"

#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/// The policies under which a TapHandler takes the exclusive grab on press.
const QSet<QString> ExclusivePolicies { u"TapHandler.WithinBounds"_s, u"TapHandler.ReleaseWithinBounds"_s,
    u"TapHandler.DragWithinBounds"_s };

/// The types drawn by a Text: Qt's own, and each view whose root is one.
QSet<QString> textTypes(const QHash<QString, QString>& views)
{
    QSet<QString> found { u"Text"_s, u"Label"_s };
    for (bool grew = true; grew;) {
        grew = false;
        for (auto view = views.cbegin(); view != views.cend(); ++view) {
            const QString name = QFileInfo(view.key()).baseName();
            if (!found.contains(name) && found.contains(QmlElements::rootType(view.value()))) {
                found.insert(name);
                grew = true;
            }
        }
    }
    return found;
}

/// "line: what" for each TapHandler of `source` that would share its taps with what lies beneath,
/// or lose them to it.
QStringList sharedTapsIn(const QString& source, const QSet<QString>& texts)
{
    QStringList faults;
    for (const QmlElements::Element& element : QmlElements::of(source, { u"TapHandler"_s })) {
        const QString policy = element.properties.value(u"gesturePolicy"_s);
        const QString line = QString::number(element.line) + u": "_s;
        if (!ExclusivePolicies.contains(policy))
            faults.append(line + u"gesturePolicy "_s + (policy.isEmpty() ? u"(default)"_s : policy));
        if (texts.contains(element.parent))
            faults.append(line + u"on a "_s + element.parent);
    }
    return faults;
}

TEST(TapRule, TellsAHandlerThatSharesItsTaps)
{
    const struct
    {
        const char* name;
        const char* qml;
        int faults;
    } cases[] = {
        { "default", "TapHandler {\n    onTapped: open()\n}", 1 },
        { "dragThreshold", "TapHandler {\n    gesturePolicy: TapHandler.DragThreshold\n}", 1 },
        { "releaseWithinBounds", "TapHandler {\n    gesturePolicy: TapHandler.ReleaseWithinBounds\n}", 0 },
        { "withinBoundsOnOneLine", "TapHandler { gesturePolicy: TapHandler.WithinBounds; onTapped: open() }", 0 },
        { "rightButton",
            "TapHandler {\n    acceptedButtons: Qt.RightButton\n    gesturePolicy: TapHandler.ReleaseWithinBounds\n}",
            0 },
        { "childPolicyIsNotTheParents",
            "Item {\n    gesturePolicy: TapHandler.ReleaseWithinBounds\n    TapHandler {\n        onTapped: open()\n   "
            " "
            "}\n}",
            1 },
        { "twoHandlersOneBare",
            "Item {\n    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds }\n    TapHandler { "
            "acceptedButtons: Qt.RightButton }\n}",
            1 },
        { "asAProperty", "Item {\n    property TapHandler tap: TapHandler {}\n}", 1 },
        { "commentsAndStrings", "Item {\n    // TapHandler { }\n    property string s: \"TapHandler {}\"\n}", 0 },
        { "onAText", "Text {\n    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds }\n}", 1 },
        { "onASymbol",
            "Row {\n    SymbolIcon {\n        TapHandler { gesturePolicy: TapHandler.WithinBounds }\n    }\n}", 1 },
        { "inAnItemOverASymbol",
            "SymbolIcon {\n    Item {\n        anchors.fill: parent\n        TapHandler { gesturePolicy: "
            "TapHandler.ReleaseWithinBounds }\n    }\n}",
            0 },
        { "besideAText",
            "Item {\n    Text { text: \"x\" }\n    TapHandler { gesturePolicy: TapHandler.WithinBounds }\n}", 0 },
        { "bareOnAText", "Label {\n    TapHandler {}\n}", 2 },
    };
    for (const auto& c : cases) {
        const QStringList faults = sharedTapsIn(QString::fromUtf8(c.qml), { u"Text"_s, u"Label"_s, u"SymbolIcon"_s });
        EXPECT_EQ(faults.size(), c.faults) << c.name << ": " << faults.join(u" | "_s).toStdString();
    }
}

TEST(TapRule, EveryViewsTapHandlerKeepsItsTaps)
{
    const QHash<QString, QString> views = QmlElements::views();
    const QSet<QString> texts = textTypes(views);
    EXPECT_TRUE(texts.contains(u"SymbolIcon"_s)) << "the symbols are drawn by a Text";
    QStringList faults;
    qsizetype handlers = 0;
    for (auto view = views.cbegin(); view != views.cend(); ++view) {
        handlers += QmlElements::of(view.value(), { u"TapHandler"_s }).size();
        for (const QString& fault : sharedTapsIn(view.value(), texts))
            faults.append(view.key() + u':' + fault);
    }
    EXPECT_GT(handlers, 50) << "the views were read";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace
