// Any bytes as an indexer's answer, read as Torznab (and RSS) and as Nyaa's RSS feed: each release kept
// has a title no longer than the cut, a link that may be handed on and counts in range, and nothing
// is kept from an answer refused. The XML reader hands on, event for event, what Qt's streaming
// reader reads from the same text, wherever Qt reads it whole without a document type (whose
// declarations it would apply, and the program's reader does not); where it finds a fault that Qt
// passes over, what it handed on before the fault is Qt's.
#include "FuzzInput.h"
#include "Models/Text.h"
#include "Platform/OutsideXml.h"
#include "ReleaseChecks.h"
#include "Services/Download/NyaaClient.h"
#include "Services/Download/TorznabParser.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <vector>

namespace {

// Qt's reader compares each attribute of a tag with every one before it: past this size a
// reference reading could take longer than the fuzzer's patience.
constexpr qsizetype ComparedBytes = 64 * 1024;

void checkReleases(const QList<ReleaseResult>& releases)
{
    for (const ReleaseResult& release : releases) {
        ReleaseChecks::checkKept(release);
        (void)release.resolutionLabel();
        (void)release.isFrench();
    }
}

struct Attribute
{
    QString name;
    QString value;
};

/// One event of a streaming reader: an element's start (its attributes) or end, or a text.
struct Event
{
    enum class Kind { started, text, ended } kind;
    QString name; ///< the element's name, or the text
    std::vector<Attribute> attributes;
};

/// What Qt's reader reads from `text`, its adjacent texts joined and the blank ones between tags
/// left out (a blank CDATA section is text); none when it meets a document type or a fault.
std::optional<std::vector<Event>> qtEvents(const QString& text)
{
    QXmlStreamReader reader(text); // text, so that no encoding named in it is applied
    reader.setNamespaceProcessing(false);
    std::vector<Event> events;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return std::nullopt;
        case QXmlStreamReader::StartElement: {
            Event started { Event::Kind::started, reader.qualifiedName().toString(), {} };
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                started.attributes.push_back({ attribute.qualifiedName().toString(), attribute.value().toString() });
            events.push_back(std::move(started));
            break;
        }
        case QXmlStreamReader::Characters:
            if (reader.isWhitespace() && !reader.isCDATA())
                break;
            if (!events.empty() && events.back().kind == Event::Kind::text)
                events.back().name += reader.text();
            else
                events.push_back({ Event::Kind::text, reader.text().toString(), {} });
            break;
        case QXmlStreamReader::EndElement:
            events.push_back({ Event::Kind::ended, reader.qualifiedName().toString(), {} });
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return events;
}

// Every character as written: `QString::fromUtf8` drops a byte order mark that starts its input,
// and a text or a value may start with U+FEFF where Qt's reader keeps it.
QString fromUtf8(std::string_view text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
}

/// Checks the program's reader's events against Qt's, one by one, an element's attributes by the
/// names Qt read.
class ComparedEvents : public OutsideXml::Events
{
public:
    explicit ComparedEvents(std::vector<Event> expected)
        : m_expected(std::move(expected))
    {
    }

    void elementStarted(const OutsideXml::Element& element) override
    {
        const Event& event = next(Event::Kind::started, fromUtf8(element.name()));
        for (const Attribute& attribute : event.attributes) {
            const std::optional<std::string_view> value = element.attribute(attribute.name.toStdString());
            FUZZ_EXPECT(value && fromUtf8(*value) == attribute.value);
        }
    }
    void textRead(std::string_view text) override
    {
        // Texts that Qt joined (around a CDATA section or an entity) may come in pieces here.
        FUZZ_EXPECT(m_at < m_expected.size() && m_expected[m_at].kind == Event::Kind::text);
        Event& expected = m_expected[m_at];
        const QString piece = fromUtf8(text);
        FUZZ_EXPECT(expected.name.startsWith(piece));
        expected.name.remove(0, piece.size());
        if (expected.name.isEmpty())
            ++m_at;
    }
    void elementEnded(std::string_view name) override { next(Event::Kind::ended, fromUtf8(name)); }

    [[nodiscard]] bool allMet() const { return m_at == m_expected.size(); }

private:
    const Event& next(Event::Kind kind, const QString& name)
    {
        FUZZ_EXPECT(m_at < m_expected.size());
        const Event& event = m_expected[m_at++];
        FUZZ_EXPECT(event.kind == kind && event.name == name);
        return event;
    }

    std::vector<Event> m_expected;
    std::size_t m_at = 0;
};

void compareWithQt(const QByteArray& body, const std::optional<QString>& text)
{
    if (!text || body.size() > ComparedBytes)
        return;
    std::optional<std::vector<Event>> expected = qtEvents(*text);
    if (!expected)
        return;
    ComparedEvents compared(std::move(*expected));
    const OutsideXml::Outcome outcome = OutsideXml::read(body, compared);
    // An encoding Qt was not asked to apply is refused rather than read.
    if (outcome == OutsideXml::Outcome::otherEncoding)
        return;
    // Qt passes over some faults (a name with a character XML forbids): the events before the fault
    // are still Qt's.
    FUZZ_EXPECT(outcome == OutsideXml::Outcome::whole || outcome == OutsideXml::Outcome::brokenOff);
    if (outcome == OutsideXml::Outcome::whole)
        FUZZ_EXPECT(compared.allMet());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = FuzzInput::bytes(data, size);
    TorznabParser parser(QStringLiteral("fuzz"));
    if (parser.read(body))
        FUZZ_EXPECT(parser.results().isEmpty());
    checkReleases(parser.results());
    const std::optional<QString> feed = Text::strictUtf8(body);
    if (feed)
        checkReleases(NyaaClient::releases(*feed));
    compareWithQt(body, feed);
    return 0;
}
