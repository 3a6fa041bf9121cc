#include "Services/Remote/HTTPRequest.h"

#include <QStringDecoder>
#include <charconv>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// The text with every "%XX" decoded; unchanged when a "%" lacks its two digits or the bytes are not UTF-8.
QString percentDecoded(const QString& text)
{
    if (!text.contains(u'%'))
        return text;
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes.append(utf8[i]);
            continue;
        }
        const int high = i + 2 < utf8.size() ? hexDigit(utf8[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(utf8[i + 2]) : -1;
        if (low < 0)
            return text;
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    return strictUtf8(bytes).value_or(text);
}

QString hTTPRequestTrimmedOfBlanks(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text[from] == u' ' || text[from] == u'\t'))
        ++from;
    while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t'))
        --to;
    return text.sliced(from, to - from).toString();
}

} // namespace

std::optional<qint64> decimalInteger(QStringView text)
{
    const QByteArray ascii = text.toLatin1();
    const char* first = ascii.constData();
    const char* last = first + ascii.size();
    // from_chars takes a "-" itself but not a "+"; after a "+" a digit must follow.
    if (first != last && *first == '+') {
        ++first;
        if (first == last || *first < '0' || *first > '9')
            return std::nullopt;
    }
    qint64 value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::optional<HTTPRequest::Parsed> HTTPRequest::parse(QByteArrayView received)
{
    qsizetype end = received.indexOf("\r\n\r\n");
    qsizetype terminator = 4;
    if (end < 0) {
        end = received.indexOf("\n\n");
        terminator = 2;
    }
    if (end < 0)
        return std::nullopt;
    const std::optional<QString> head = strictUtf8(received.first(end));
    if (!head)
        return std::nullopt;
    QStringList lines = head->split(u"\r\n"_s);
    if (lines.size() == 1)
        lines = head->split(u'\n');
    const QStringList words = lines.first().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return std::nullopt;
    Parsed parsed { {}, end + terminator };
    parsed.request.method = words[0].toUpper();
    std::tie(parsed.request.path, parsed.request.query) = decouperCible(words[1]);
    for (const QString& line : std::as_const(lines).sliced(1)) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        parsed.request.headers.insert(hTTPRequestTrimmedOfBlanks(QStringView(line).first(colon)).toLower(),
            hTTPRequestTrimmedOfBlanks(QStringView(line).sliced(colon + 1)));
    }
    return parsed;
}

std::pair<QString, QHash<QString, QString>> HTTPRequest::decouperCible(const QString& target)
{
    const qsizetype mark = target.indexOf(u'?');
    if (mark < 0)
        return { percentDecoded(target), {} };
    QHash<QString, QString> query;
    const QStringList pieces = target.sliced(mark + 1).split(u'&', Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        // Leading "=" signs are empty names: the name starts after them.
        qsizetype from = 0;
        while (from < piece.size() && piece[from] == u'=')
            ++from;
        if (from == piece.size())
            continue;
        const QString rest = piece.sliced(from);
        const qsizetype equals = rest.indexOf(u'=');
        const QString name = equals < 0 ? rest : rest.first(equals);
        QString value = equals < 0 ? QString() : rest.sliced(equals + 1);
        query.insert(percentDecoded(name), percentDecoded(value.replace(u'+', u' ')));
    }
    return { percentDecoded(target.first(mark)), query };
}

std::optional<QString> HTTPRequest::header(const QString& lowerName) const
{
    const auto found = headers.constFind(lowerName);
    if (found == headers.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> HTTPRequest::bearerToken() const
{
    const std::optional<QString> value = header(u"authorization"_s);
    if (!value)
        return std::nullopt;
    const qsizetype space = value->indexOf(u' ');
    if (space <= 0)
        return std::nullopt;
    if (value->first(space).toLower() != u"bearer"_s)
        return std::nullopt;
    const QString token = hTTPRequestTrimmedOfBlanks(QStringView(*value).sliced(space + 1));
    if (token.isEmpty())
        return std::nullopt;
    return token;
}
