/*
 * Independent, stateless helpers over Qt's Unicode, hashing and UUID support. They normalise text
 * for comparison, measure or cut it by what a reader or a byte limit counts, and convert strictly
 * from outside forms. Where input may be unusable, the result is an empty optional rather than a
 * substitute value.
 */
#include "Models/Text.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace Text {

QString folded(QStringView text)
{
    // Decomposing splits "É" into "E" and a combining accent, which the loop can then drop; a
    // precomposed letter would keep its accent.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            kept.append(c);
    }
    return kept.toCaseFolded().normalized(QString::NormalizationForm_C);
}

QString composed(QStringView text)
{
    return text.toString().normalized(QString::NormalizationForm_C);
}

qsizetype characterCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    qsizetype count = 0;
    // The finder starts at 0 and returns -1 past the last boundary, which ends the loop.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString sha256Hex(QByteArrayView bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString uuidText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(QStringView text)
{
    const QUuid uuid = QUuid::fromString(text);
    // `fromString` also takes braces and yields a null UUID for text it cannot parse, so the
    // result is written out again and must match the input.
    if (text.size() != 36 || uuidText(uuid).compare(text, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return uuid;
}

// The result is a view into the caller's characters, which must outlive it.
QStringView trimmedOfBlanks(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

std::optional<QString> nilIfEmpty(const QString& text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on conversion to QString, so `hasError` means something only after this
    // line. Being stateless, the decoder counts a sequence cut off at the end as an error.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString utf8Start(QStringView text, qsizetype maximumBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const QChar unit = text.at(end);
        const bool pair = unit.isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        // A lone surrogate is written as U+FFFD: three bytes, like the rest of its plane.
        const qsizetype width = pair ? 4 : unit.unicode() < 0x80 ? 1 : unit.unicode() < 0x800 ? 2 : 3;
        // For "aé😀" and 6 bytes, 1 + 2 fit, but 4 more would make 7, so "aé" is returned.
        if (bytes + width > maximumBytes)
            break;
        bytes += width;
        end += pair ? 2 : 1;
    }
    return text.left(end).toString();
}

} // namespace Text
