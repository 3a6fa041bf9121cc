#include "Services/Download/TorznabParser.h"

#include "Models/WorkBudget.h"
#include "Services/Download/MagnetLink.h"
#include "Services/Download/RssDate.h"
#include "Services/Download/XmlTagScan.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <limits>

TorznabParser::TorznabParser(QString sourceName)
    : m_sourceName(std::move(sourceName))
{
}

bool TorznabParser::read(const QByteArray& body)
{
    if (!XmlTagScan::withinBounds(body))
        return false;
    // Element names are compared as written, prefix included ("torznab:attr").
    QXmlStreamReader reader(body);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (!WorkBudget::takeStep()) {
            m_results.clear();
            return false;
        }
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            elementStarted(reader);
            break;
        case QXmlStreamReader::Characters:
            if (m_insideItem)
                textRead(reader.text());
            break;
        case QXmlStreamReader::EndElement:
            elementEnded(reader.qualifiedName());
            break;
        default:
            break;
        }
    }
    return true;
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

void TorznabParser::elementStarted(const QXmlStreamReader& reader)
{
    const QStringView name = reader.qualifiedName();
    m_currentElement = name.toString();
    const QXmlStreamAttributes attributes = reader.attributes();
    if (name == QLatin1String("item")) {
        m_insideItem = true;
        m_current = ReleaseResult {};
        m_linkText.reset();
        return;
    }
    if (!m_insideItem)
        return;
    if (name == QLatin1String("link")) {
        m_linkText = m_current.link.isEmpty() ? std::optional<QString>(QString()) : std::nullopt;
    } else if (name == QLatin1String("enclosure") && attributes.hasAttribute(QLatin1String("url"))) {
        m_current.link = attributes.value(QLatin1String("url")).toString();
        if (const std::optional<qint64> length = integer(attributes.value(QLatin1String("length"))))
            m_current.sizeBytes = SourceNumbers::size(*length);
    } else if (name.endsWith(QLatin1String("attr")) && attributes.hasAttribute(QLatin1String("name"))
        && attributes.hasAttribute(QLatin1String("value"))) {
        attributeRead(attributes.value(QLatin1String("name")), attributes.value(QLatin1String("value")));
    }
}

void TorznabParser::attributeRead(QStringView name, QStringView value)
{
    const std::optional<qint64> number = integer(value);
    const std::optional<int> count = number ? std::optional<int>(SourceNumbers::count(*number)) : std::nullopt;
    if (name == QLatin1String("size")) {
        if (number)
            m_current.sizeBytes = SourceNumbers::size(*number);
    } else if (name == QLatin1String("seeders")) {
        m_current.seeders = count;
    } else if (name == QLatin1String("peers") || name == QLatin1String("leechers")) {
        m_current.leechers = count;
    } else if (name == QLatin1String("magneturl") && m_current.link.isEmpty()) {
        m_current.link = value.toString();
    }
}

void TorznabParser::textRead(QStringView text)
{
    // The text after a closing tag arrives under the element just closed: only the title keeps it
    // (trimmed at the end of the item), and the other rules ignore blank text.
    if (m_currentElement == QLatin1String("title")) {
        titleRead(text);
    } else if (m_currentElement == QLatin1String("link")) {
        // The pieces of one link text (split at entities) are joined; text after the closing tag
        // never replaces a link.
        if (m_linkText)
            m_linkText->append(text);
    } else if (m_currentElement == QLatin1String("size")) {
        if (const std::optional<qint64> size = integer(text.trimmed()))
            m_current.sizeBytes = SourceNumbers::size(*size);
    } else if (m_currentElement == QLatin1String("pubDate")) {
        if (const std::optional<QDateTime> date = RssDate::parse(text.trimmed()))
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

void TorznabParser::elementEnded(QStringView name)
{
    if (!m_insideItem)
        return;
    if (name == QLatin1String("link") && m_linkText) {
        if (m_current.link.isEmpty())
            m_current.link = m_linkText->trimmed();
        m_linkText.reset();
    } else if (name == QLatin1String("item")) {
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
