#pragma once

#include <QByteArray>
#include <QList>
#include <QStringEncoder>

/// XML answers built to make a reader apply a document type by routes that a scan of their bytes
/// does not see.
namespace HostileXml {

/// `count` declarations, each giving `item` defaults for `perDeclaration` attributes and each within
/// 8 KiB (200 × 300: about 1 MB, over which Qt's reader took tens of seconds).
inline QList<QByteArray> attributeDefaults(int count, int perDeclaration)
{
    QList<QByteArray> all;
    for (int d = 0; d < count; ++d) {
        QByteArray declaration = "<!ATTLIST item";
        for (int a = 0; a < perDeclaration; ++a)
            declaration += " a" + QByteArray::number(d * perDeclaration + a) + " CDATA \"1\"";
        all.append(declaration + '>');
    }
    return all;
}

/// A document type of `declarations` behind a processing instruction's quote: each declaration's
/// end and the next one's start lie inside an entity's value, so that a scan that follows quotes
/// never sees "<!".
inline QByteArray behindQuotes(const QList<QByteArray>& declarations)
{
    QByteArray type = "<?p '?><!DOCTYPE rss [";
    for (qsizetype d = 0; d < declarations.size(); ++d)
        type += declarations.at(d) + "<!ENTITY z" + QByteArray::number(d) + R"( "'><z '">)";
    return type + "]><?p '?>";
}

/// `document`, whose XML declaration names UTF-8, declared in `encoding` instead: in UTF-7 with
/// every "<" after the declaration written "+ADw-"; in another encoding (EBCDIC's "IBM037", where no
/// byte reads "<") with its body encoded so.
inline QByteArray declaredIn(const QByteArray& document, const QByteArray& encoding)
{
    const qsizetype body = document.indexOf("?>") + 2;
    const QByteArray declaration = document.first(body).replace("UTF-8", encoding);
    if (encoding == "UTF-7")
        return declaration + document.sliced(body).replace("<", "+ADw-");
    QStringEncoder encoder(encoding.constData());
    return declaration + QByteArray(encoder.encode(QString::fromUtf8(document.sliced(body))));
}

} // namespace HostileXml
