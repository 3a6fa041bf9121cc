#include "QmlElements.h"

#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace QmlElements {

namespace {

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

/// A type name and the brace that opens its element's body.
const QRegularExpression& elementOpening()
{
    static const QRegularExpression opening(
        uR"((?:^|(?<=[\s:{};]))([A-Z]\w*)\s*\{)"_s, QRegularExpression::MultilineOption);
    return opening;
}

} // namespace

QList<Element> of(const QString& source, const QSet<QString>& types)
{
    const QString code = masked(source);
    QList<Element> found;
    QList<std::pair<QString, qsizetype>> open; ///< the elements around the next one: type, closing brace
    for (auto match = elementOpening().globalMatch(code); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        const qsizetype brace = next.capturedEnd() - 1;
        while (!open.isEmpty() && open.last().second < brace)
            open.removeLast();
        const QString parent = open.isEmpty() ? QString() : open.last().first;
        const qsizetype end = closing(code, brace);
        open.append({ next.captured(1), end });
        if (types.contains(next.captured(1)))
            found.append({ next.captured(1), int(code.left(next.capturedStart()).count(u'\n')) + 1,
                ownProperties(source, code, brace, end), parent });
    }
    return found;
}

QString rootType(const QString& source)
{
    return elementOpening().match(masked(source)).captured(1);
}

QHash<QString, QString> views()
{
    const QDir folder(TestPaths::sources() + u"/Views"_s);
    QHash<QString, QString> found;
    for (QDirIterator it(folder.path(), { u"*.qml"_s }, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            found.insert(folder.relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll()));
    }
    return found;
}

} // namespace QmlElements
