// Text that may come from outside (TMDB, releases, friends, file names) is drawn as plain text: Qt
// reads a string as markup by default, and a review starting with `<img src="http://…">` made the
// program fetch that address (in a menu entry or a button, such a string crashed it). Read from the
// views' sources, so that a new screen keeps the rule without anyone remembering it: every Text or
// Label whose text is not a string literal says `textFormat: Text.PlainText`; a control that draws
// its text with Qt's own label (a menu entry, a button, a dialog's title) takes a literal or a
// plain label of its own.
#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QSet<QString> TextTypes { u"Text"_s, u"Label"_s };
/// Controls whose text Qt's own label draws, markup included, unless they bring their own.
const QSet<QString> LabelledControls { u"MenuItem"_s, u"Button"_s, u"ToolButton"_s, u"RoundButton"_s, u"TabButton"_s,
    u"CheckBox"_s, u"RadioButton"_s, u"Switch"_s, u"ItemDelegate"_s, u"CheckDelegate"_s, u"RadioDelegate"_s,
    u"SwitchDelegate"_s, u"MenuBarItem"_s, u"DelayButton"_s };

/// `source` with comments and the insides of strings blanked, same length and same lines, so that
/// braces, colons and semicolons in them are not read as code.
QString masked(const QString& source)
{
    QString out = source;
    const qsizetype size = source.size();
    qsizetype at = 0;
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype index = from; index < to; ++index)
            if (out[index] != u'\n')
                out[index] = u' ';
    };
    while (at < size) {
        const QChar c = source[at];
        // A comment starts a line or follows a blank: `\/\/` in a regular expression is no comment.
        const bool afterBlank = at == 0 || source[at - 1].isSpace();
        if (c == u'/' && at + 1 < size && source[at + 1] == u'/' && afterBlank) {
            const qsizetype end = source.indexOf(u'\n', at);
            blank(at, end < 0 ? size : end);
            at = end < 0 ? size : end;
        } else if (c == u'/' && at + 1 < size && source[at + 1] == u'*') {
            const qsizetype end = source.indexOf(u"*/"_s, at + 2);
            blank(at, end < 0 ? size : end + 2);
            at = end < 0 ? size : end + 2;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            qsizetype end = at + 1;
            while (end < size && source[end] != c)
                end += source[end] == u'\\' ? 2 : 1;
            blank(at + 1, std::min(end, size));
            at = end + 1;
        } else {
            ++at;
        }
    }
    return out;
}

struct Element
{
    QString type;
    int line = 0;
    QHash<QString, QString> properties; ///< its own, not its children's: name → value as written
};

/// The index of the brace that closes the one at `open`, or the end.
qsizetype closing(const QString& code, qsizetype open)
{
    int depth = 0;
    for (qsizetype at = open; at < code.size(); ++at) {
        if (code[at] == u'{')
            ++depth;
        else if (code[at] == u'}' && --depth == 0)
            return at;
    }
    return code.size();
}

/// The statements of the body between `open` and `close` at its own depth, each "name: value".
QHash<QString, QString> ownProperties(const QString& source, const QString& code, qsizetype open, qsizetype close)
{
    static const QRegularExpression assignment(uR"(^\s*([A-Za-z_][\w.]*)\s*:)"_s);
    QHash<QString, QString> properties;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype at = open + 1; at <= close; ++at) {
        const QChar c = at < close ? code[at] : u'\n';
        if (depth == 0 && (c == u'\n' || c == u';')) {
            const QRegularExpressionMatch found = assignment.match(code.mid(start, at - start));
            if (found.hasMatch())
                properties.insert(found.captured(1),
                    source.mid(start + found.capturedEnd(), at - start - found.capturedEnd()).trimmed());
            start = at + 1;
        }
        if (c == u'{' || c == u'(' || c == u'[')
            ++depth;
        else if (c == u'}' || c == u')' || c == u']')
            --depth;
    }
    return properties;
}

QList<Element> elementsOf(const QString& source, const QSet<QString>& types)
{
    static const QRegularExpression opening(
        uR"((?:^|(?<=[\s:{};]))([A-Z]\w*)\s*\{)"_s, QRegularExpression::MultilineOption);
    const QString code = masked(source);
    QList<Element> found;
    for (auto match = opening.globalMatch(code); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        if (!types.contains(next.captured(1)))
            continue;
        const qsizetype open = next.capturedEnd() - 1;
        found.append({ next.captured(1), int(code.left(next.capturedStart()).count(u'\n')) + 1,
            ownProperties(source, code, open, closing(code, open)) });
    }
    return found;
}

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
    for (const Element& element : elementsOf(source, TextTypes + LabelledControls + QSet<QString> { u"Dialog"_s })) {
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
    const QDir views(TestPaths::sources() + u"/Views"_s);
    ASSERT_TRUE(views.exists()) << views.path().toStdString();
    QStringList faults;
    qsizetype texts = 0;
    for (QDirIterator it(views.path(), { u"*.qml"_s }, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString source = QString::fromUtf8(file.readAll());
        texts += elementsOf(source, TextTypes).size();
        for (const QString& fault : faultsOf(source))
            faults.append(views.relativeFilePath(file.fileName()) + u':' + fault);
    }
    EXPECT_GT(texts, 300) << "the views were read";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace
