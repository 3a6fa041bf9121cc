#include "Services/Download/TorznabParser.h"

#include "Services/Download/MagnetLink.h"
#include "Services/Download/RssDate.h"

#include <algorithm>
#include <limits>

namespace {

QString torznabText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

TorznabParser::TorznabParser(QString sourceName)
    : m_sourceName(std::move(sourceName))
{
}

std::optional<TorznabError> TorznabParser::read(const QByteArray& body)
{
    switch (OutsideXml::read(body, *this)) {
    case OutsideXml::Outcome::whole:
    case OutsideXml::Outcome::brokenOff:
        return std::nullopt;
    case OutsideXml::Outcome::otherEncoding:
        m_results.clear();
        return TorznabError::unreadableAnswer();
    case OutsideXml::Outcome::overMemory:
    case OutsideXml::Outcome::overBudget:
        break;
    }
    m_results.clear();
    return TorznabError::refusedAnswer();
}

std::optional<qint64> TorznabParser::integer(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    if (text.isEmpty())
        return std::nullopt;
    quint64 magnitude = 0;
    const quint64 limit
        = negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : std::numeric_limits<qint64>::max();
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c.unicode() - u'0';
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (negative)
        return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return qint64(magnitude);
}

void TorznabParser::elementStarted(const OutsideXml::Element& element)
{
    // Element names are compared as written, prefix included ("torznab:attr").
    const std::string_view name = element.name();
    m_currentElement = name;
    if (name == "item") {
        // An item past the answer's share, or its budget, is not read.
        m_insideItem = m_items.another();
        m_current = ReleaseResult {};
        m_linkText.reset();
        return;
    }
    if (!m_insideItem)
        return;
    if (name == "link") {
        m_linkText = m_current.link.isEmpty() ? std::optional<QString>(QString()) : std::nullopt;
    } else if (name == "enclosure") {
        if (const std::optional<std::string_view> url = element.attribute("url")) {
            m_current.link = torznabText(*url);
            const std::optional<std::string_view> length = element.attribute("length");
            if (const std::optional<qint64> bytes = length ? integer(torznabText(*length)) : std::nullopt)
                m_current.sizeBytes = SourceNumbers::size(*bytes);
        }
    } else if (name.ends_with("attr")) {
        const std::optional<std::string_view> attributeName = element.attribute("name");
        const std::optional<std::string_view> value = element.attribute("value");
        if (attributeName && value)
            attributeRead(*attributeName, *value);
    }
}

void TorznabParser::attributeRead(std::string_view name, std::string_view value)
{
    const std::optional<qint64> number = integer(torznabText(value));
    const std::optional<int> count = number ? std::optional<int>(SourceNumbers::count(*number)) : std::nullopt;
    if (name == "size") {
        if (number)
            m_current.sizeBytes = SourceNumbers::size(*number);
    } else if (name == "seeders") {
        m_current.seeders = count;
    } else if (name == "peers" || name == "leechers") {
        m_current.leechers = count;
    } else if (name == "magneturl" && m_current.link.isEmpty()) {
        m_current.link = torznabText(value);
    }
}

void TorznabParser::textRead(std::string_view text)
{
    if (!m_insideItem)
        return;
    // The text after a closing tag arrives under the element just closed: only the title keeps it
    // (trimmed at the end of the item), and the other rules ignore blank text.
    if (m_currentElement == "title") {
        titleRead(torznabText(text));
    } else if (m_currentElement == "link") {
        // The pieces of one link text (split by a CDATA section) are joined; text after the
        // closing tag never replaces a link.
        if (m_linkText)
            m_linkText->append(torznabText(text));
    } else if (m_currentElement == "size") {
        if (const std::optional<qint64> size = integer(torznabText(text).trimmed()))
            m_current.sizeBytes = SourceNumbers::size(*size);
    } else if (m_currentElement == "pubDate") {
        if (const std::optional<QDateTime> date = RssDate::parse(torznabText(text).trimmed()))
            m_current.date = date;
    }
}

// Blanks in front are dropped as they come and the rest is kept up to just past the cut, so that a
// title of megabytes costs no more than a short one.
void TorznabParser::titleRead(QStringView text)
{
    if (m_current.title.isEmpty()) {
        while (!text.isEmpty() && text.front().isSpace())
            text = text.sliced(1);
    }
    const qsizetype room = ReleaseResult::TitleLength + 1 - m_current.title.size();
    if (room > 0)
        m_current.title += text.first(std::min(room, text.size()));
}

void TorznabParser::elementEnded(std::string_view name)
{
    if (!m_insideItem)
        return;
    if (name == "link" && m_linkText) {
        if (m_current.link.isEmpty())
            m_current.link = m_linkText->trimmed();
        m_linkText.reset();
    } else if (name == "item") {
        itemEnded();
    }
}

void TorznabParser::itemEnded()
{
    m_insideItem = false;
    m_current.title = ReleaseResult::cutTitle(m_current.title.trimmed());
    m_current.link = m_current.link.trimmed();
    if (m_current.title.isEmpty() || !MagnetLink::isAcceptedLink(m_current.link))
        return;
    m_current.id = QUuid::createUuid();
    m_current.source = m_sourceName;
    m_current.isPublicSource = false;
    m_results.append(m_current);
}
