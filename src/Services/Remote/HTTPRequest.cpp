#include "Services/Remote/HTTPRequest.h"

#include "Services/Remote/ByteRange.h"

#include <QStringDecoder>
#include <algorithm>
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

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// The head's lines: at CR LF when it holds one, else at LF. A line end of the other kind (a CR
// alone, or an LF alone beside CR LF) stays inside a line as a control character, which the request
// line and every header line refuse: readers that split the head otherwise would see other headers.
QStringList headLines(const QString& head)
{
    const QStringList lines = head.split(u"\r\n"_s);
    return lines.size() == 1 ? head.split(u'\n') : lines;
}

// A method in upper-case letters, a target and perhaps a version, apart by spaces alone.
bool requestLineReadable(const QString& line, const QStringList& words)
{
    if (words.size() < 2 || words.size() > 3 || std::any_of(line.cbegin(), line.cend(), isControl))
        return false;
    return std::all_of(words[0].cbegin(), words[0].cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

bool isTokenCharacter(QChar c)
{
    static const QString Marks = u"!#$%&'*+-.^_`|~"_s;
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || Marks.contains(c);
}

// The lower-cased name and the trimmed value of a header line; none without a name right before the
// colon (a blank there, or a line folded onto the one before) or with a control character in the
// value other than a tab.
std::optional<std::pair<QString, QString>> headerField(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    const QStringView name = QStringView(line).first(colon);
    const QStringView value = QStringView(line).sliced(colon + 1);
    if (!std::all_of(name.cbegin(), name.cend(), isTokenCharacter)
        || std::any_of(value.cbegin(), value.cend(), [](QChar c) { return isControl(c) && c != u'\t'; }))
        return std::nullopt;
    return std::pair { name.toString().toLower(), hTTPRequestTrimmedOfBlanks(value) };
}

// The headers that frame the request and its answer, each readable one way only.
bool framingReadable(const HTTPRequest& request)
{
    const std::optional<QString> length = request.header(u"content-length"_s);
    const std::optional<QString> range = request.header(u"range"_s);
    return (!length || decimalDigits(*length)) && (!range || ByteRange::readable(*range));
}

} // namespace

std::optional<qint64> decimalDigits(QStringView text)
{
    if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return decimalInteger(text);
}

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
    const std::optional<RequestHeadEnd::Found> end = RequestHeadEnd().find(received);
    if (!end)
        return std::nullopt;
    return parseHead(received.first(end->head), end->headerLength);
}

std::optional<RequestHeadEnd::Found> RequestHeadEnd::find(QByteArrayView received)
{
    if (m_found)
        return m_found;
    // Neither terminator was in what was searched before: one can only end in the new bytes, and
    // start at most three bytes before them.
    const qsizetype from = std::max<qsizetype>(0, m_searched - 3);
    m_searched = received.size();
    if (const qsizetype at = received.indexOf("\r\n\r\n", from); at >= 0)
        m_found = Found { at, at + 4 };
    else if (const qsizetype bare = received.indexOf("\n\n", from); bare >= 0)
        m_found = Found { bare, bare + 2 };
    return m_found;
}

std::optional<HTTPRequest::Parsed> HTTPRequest::parseHead(QByteArrayView head, qsizetype headerLength)
{
    const std::optional<QString> text = strictUtf8(head);
    if (!text)
        return std::nullopt;
    const QStringList lines = headLines(*text);
    const QStringList words = lines.first().split(u' ', Qt::SkipEmptyParts);
    if (!requestLineReadable(lines.first(), words))
        return std::nullopt;
    Parsed parsed { {}, headerLength };
    parsed.request.method = words[0];
    std::tie(parsed.request.path, parsed.request.query) = decouperCible(words[1]);
    for (const QString& line : lines.sliced(1)) {
        const std::optional<std::pair<QString, QString>> field = headerField(line);
        if (!field || parsed.request.headers.contains(field->first))
            return std::nullopt;
        parsed.request.headers.insert(field->first, field->second);
    }
    if (!framingReadable(parsed.request))
        return std::nullopt;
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
