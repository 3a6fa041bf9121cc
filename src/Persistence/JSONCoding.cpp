#include "Persistence/JSONCoding.h"

#include <QJsonDocument>
#include <array>

namespace JSONCoding {
namespace {

/// Reads the compact JSON this program writes itself without building a document: arrays of plain
/// texts, and arrays of flat objects of plain texts and whole numbers. It gives up at anything else
/// (blanks, escapes, fractions, null, nested values, unknown or repeated keys), and such text goes
/// through the full parser instead: what this reader accepts, it reads as that parser would.
class CompactReader
{
public:
    explicit CompactReader(QStringView text)
        : m_text(text)
    {
    }

    bool take(char16_t character)
    {
        if (m_at == m_text.size() || m_text[m_at] != character)
            return false;
        ++m_at;
        return true;
    }

    /// `[`, the elements read by `element` between commas, `]`, and nothing after it.
    template <typename Element> bool array(Element element)
    {
        if (!take(u'['))
            return false;
        if (take(u']'))
            return m_at == m_text.size();
        do {
            if (!element())
                return false;
        } while (take(u','));
        return take(u']') && m_at == m_text.size();
    }

    /// A text without escapes, control characters, lone surrogates or non-characters: the ones the
    /// full parser reads back as they stand.
    std::optional<QStringView> plainText()
    {
        if (!take(u'"'))
            return std::nullopt;
        for (const qsizetype start = m_at; m_at < m_text.size(); ++m_at) {
            const QChar unit = m_text[m_at];
            if (unit == u'"')
                return m_text.sliced(start, m_at++ - start);
            char32_t point = unit.unicode();
            if (unit.isHighSurrogate() && m_at + 1 < m_text.size() && m_text[m_at + 1].isLowSurrogate())
                point = QChar::surrogateToUcs4(unit, m_text[++m_at]);
            if (unit == u'\\' || point < 0x20 || QChar::isSurrogate(point) || QChar::isNonCharacter(point))
                return std::nullopt;
        }
        return std::nullopt;
    }

    bool text(QString& out)
    {
        const std::optional<QStringView> view = plainText();
        if (view)
            out = view->toString();
        return view.has_value();
    }

    /// At most 15 digits, no leading zero: exactly the value the full parser's double holds.
    bool wholeNumber(qint64& out)
    {
        constexpr qsizetype MaxDigits = 15;
        const bool negative = take(u'-');
        const qsizetype start = m_at;
        qint64 value = 0;
        for (; m_at < m_text.size() && m_text[m_at] >= u'0' && m_text[m_at] <= u'9'; ++m_at) {
            if (m_at - start == MaxDigits)
                return false;
            value = value * 10 + (m_text[m_at].unicode() - u'0');
        }
        const qsizetype digits = m_at - start;
        if (digits == 0 || (digits > 1 && m_text[start] == u'0'))
            return false;
        out = negative ? -value : value;
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

// The keys CastMember::toJson writes; the first, second and last are required.
constexpr std::array<QStringView, 5> CastKeys = { u"id", u"name", u"character", u"profilePath", u"order" };
constexpr unsigned RequiredCastKeys = 0b10011;

bool readCastField(CompactReader& in, qsizetype key, CastMember& out)
{
    switch (key) {
    case 0:
        return in.wholeNumber(out.id);
    case 1:
        return in.text(out.name);
    case 2:
        return in.text(out.character.emplace());
    case 3:
        return in.text(out.profilePath.emplace());
    default:
        return in.wholeNumber(out.order);
    }
}

std::optional<CastMember> compactCastMember(CompactReader& in)
{
    CastMember member;
    unsigned seen = 0;
    if (!in.take(u'{'))
        return std::nullopt;
    do {
        const std::optional<QStringView> name = in.plainText();
        const auto* key = name ? std::find(CastKeys.begin(), CastKeys.end(), *name) : CastKeys.end();
        const unsigned bit = 1U << (key - CastKeys.begin());
        if (key == CastKeys.end() || (seen & bit) || !in.take(u':')
            || !readCastField(in, key - CastKeys.begin(), member))
            return std::nullopt;
        seen |= bit;
    } while (in.take(u','));
    if (!in.take(u'}') || (seen & RequiredCastKeys) != RequiredCastKeys)
        return std::nullopt;
    return member;
}

template <typename Record, typename ReadElement>
std::optional<QList<Record>> compactList(QStringView text, ReadElement readElement)
{
    CompactReader in(text);
    QList<Record> records;
    const bool read = in.array([&] {
        std::optional<Record> record = readElement(in);
        if (record)
            records.append(std::move(*record));
        return record.has_value();
    });
    return read ? std::optional(std::move(records)) : std::nullopt;
}

} // namespace

std::optional<QList<CastMember>> decodeCast(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    if (auto cast = compactList<CastMember>(*text, compactCastMember))
        return cast;
    return decodeList<CastMember>(text);
}

QStringList decodeStrings(const std::optional<QString>& text)
{
    if (!text)
        return {};
    const auto plain = [](CompactReader& in) {
        QString value;
        return in.text(value) ? std::optional(std::move(value)) : std::nullopt;
    };
    if (std::optional<QStringList> strings = compactList<QString>(*text, plain))
        return *std::move(strings);
    const std::optional<QJsonArray> array = decodeArray(text);
    if (!array)
        return {};
    QStringList strings;
    strings.reserve(array->size());
    for (const QJsonValue& element : *array) {
        if (!element.isString())
            return {};
        strings.append(element.toString());
    }
    return strings;
}

QString encodeStrings(const QStringList& strings)
{
    return encodeArray(QJsonArray::fromStringList(strings));
}

std::optional<QJsonArray> decodeArray(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Most list columns hold an empty list; a full JSON parse of each would dominate a library load.
    if (*text == u"[]")
        return QJsonArray();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

QString encodeArray(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace JSONCoding
