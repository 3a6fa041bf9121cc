// Text that may come from outside (TMDB, releases, friends, file names) is drawn as plain text: Qt
// reads a string as markup by default, and a review starting with `<img src="http://…">` made the
// program fetch that address (in a menu entry or a button, such a string crashed it). Read from the
// views' sources, so that a new screen keeps the rule without anyone remembering it: every Text or
// Label whose text is not a string literal says `textFormat: Text.PlainText`; a control that draws
// its text with Qt's own label (a menu entry, a button, a dialog's title) takes a literal or a
// plain label of its own.
#include "QmlElements.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QSet<QString> TextTypes { u"Text"_s, u"Label"_s };
/// Controls whose text Qt's own label draws, markup included, unless they bring their own.
const QSet<QString> LabelledControls { u"MenuItem"_s, u"Button"_s, u"ToolButton"_s, u"RoundButton"_s, u"TabButton"_s,
    u"CheckBox"_s, u"RadioButton"_s, u"Switch"_s, u"ItemDelegate"_s, u"CheckDelegate"_s, u"RadioDelegate"_s,
    u"SwitchDelegate"_s, u"MenuBarItem"_s, u"DelayButton"_s };

using QmlElements::Element;

bool isLiteral(const QString& value)
{
    static const QRegularExpression literal(uR"(^"(?:[^"\\]|\\.)*"\s*;?$)"_s);
    return literal.match(value).hasMatch();
}

/// "line: what" for each element of `source` that could draw outside text as markup.
QStringList faultsOf(const QString& source)
{
    QStringList faults;
    const auto fault = [&](const Element& element, const QString& what) {
        faults.append(QString::number(element.line) + u": "_s + element.type + u' ' + what);
    };
    for (const Element& element :
        QmlElements::of(source, TextTypes + LabelledControls + QSet<QString> { u"Dialog"_s })) {
        const auto& own = element.properties;
        if (TextTypes.contains(element.type)) {
            if (own.value(u"textFormat"_s) != u"Text.PlainText"_s && !isLiteral(own.value(u"text"_s)))
                fault(element, u"text: "_s + own.value(u"text"_s, u"(set elsewhere)"_s));
        } else if (element.type == u"Dialog"_s) {
            if (own.contains(u"title"_s) && !isLiteral(own.value(u"title"_s)) && !own.contains(u"header"_s))
                fault(element, u"title: "_s + own.value(u"title"_s));
        } else if (own.contains(u"text"_s) && !isLiteral(own.value(u"text"_s)) && !own.contains(u"contentItem"_s)) {
            fault(element, u"text: "_s + own.value(u"text"_s));
        }
    }
    return faults;
}

TEST(PlainTextRule, TellsAnOutsideTextThatCouldBeReadAsMarkup)
{
    const struct
    {
        const char* name;
        const char* qml;
        int faults;
    } cases[] = {
        { "boundText", "Text {\n    text: model.title\n}", 1 },
        { "boundTextPlain", "Text {\n    text: model.title\n    textFormat: Text.PlainText\n}", 0 },
        { "oneLine", "Text { text: model.title; textFormat: Text.PlainText }", 0 },
        { "literal", "Text {\n    text: \"Lire la suite\"\n}", 0 },
        { "otherFormat", "Label {\n    text: model.title\n    textFormat: Text.AutoText\n}", 1 },
        { "textSetElsewhere", "Text {\n    id: label\n}", 1 },
        { "asAProperty", "Item {\n    header: Text {\n        text: dialog.title\n    }\n}", 1 },
        { "twoLineChoice",
            "Text {\n    text: busy ? \"Recherche…\"\n               : \"Rien\"\n    textFormat: Text.PlainText\n}",
            0 },
        { "childFormatIsNotTheParents",
            "Text {\n    text: a\n    Text {\n        text: b\n        textFormat: Text.PlainText\n    }\n}", 1 },
        { "commentsAndStrings",
            "Item {\n    // Text { text: x }\n    property string s: \"Text { text: y }\"\n    /* Label { text: z } "
            "*/\n}",
            0 },
        { "slashesInARegularExpression",
            "Text {\n    text: url.replace(/^file:\\/\\//, \"\")\n    textFormat: Text.PlainText\n}", 0 },
        { "menuEntryBound", "MenuItem {\n    text: entries.collectionNames[index]\n}", 1 },
        { "menuEntryOwnLabel",
            "MenuItem {\n    text: name\n    contentItem: Text { text: name; textFormat: Text.PlainText }\n}", 0 },
        { "menuEntryLiteral", "MenuItem {\n    text: \"Voir la fiche\"\n}", 0 },
        { "dialogTitleBound", "Dialog {\n    title: \"Supprimer « \" + name + \" » ?\"\n}", 1 },
        { "dialogOwnHeader",
            "Dialog {\n    title: \"Supprimer « \" + name + \" » ?\"\n    header: Text { text: title; textFormat: "
            "Text.PlainText }\n}",
            0 },
    };
    for (const auto& c : cases) {
        const QStringList faults = faultsOf(QString::fromUtf8(c.qml));
        EXPECT_EQ(faults.size(), c.faults) << c.name << ": " << faults.join(u" | "_s).toStdString();
    }
}

TEST(PlainTextRule, EveryViewDrawsItsBoundTextsAsPlainText)
{
    const QHash<QString, QString> views = QmlElements::views();
    QStringList faults;
    qsizetype texts = 0;
    for (auto view = views.cbegin(); view != views.cend(); ++view) {
        texts += QmlElements::of(view.value(), TextTypes).size();
        for (const QString& fault : faultsOf(view.value()))
            faults.append(view.key() + u':' + fault);
    }
    EXPECT_GT(texts, 300) << "the views were read";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace
