/*
 * JSON is appended to one buffer as the calls come, with no record of the nesting. A single flag,
 * raised by each finished value and lowered by separate(), decides where commas go. The caller
 * must therefore close what it opens and follow each key with one value, since nothing here checks
 * it.
 */
#include "Services/Remote/JsonWriter.h"

#include <charconv>
#include <cmath>

// For [1,2], the "[" leaves the flag down, so 1 gets no comma; 1 raises it, so 2 does. key()
// lowers it too, which keeps a comma from coming between the colon and an object or array that
// follows.
void JsonWriter::separate()
{
    if (m_afterValue)
        m_out.append(',');
    m_afterValue = false;
}

void JsonWriter::beginObject()
{
    separate();
    m_out.append('{');
}

void JsonWriter::endObject()
{
    m_out.append('}');
    // The closed object is itself a value of its parent. An empty one has raised no flag inside,
    // so it must be raised here.
    m_afterValue = true;
}

void JsonWriter::beginArray()
{
    separate();
    m_out.append('[');
}

void JsonWriter::endArray()
{
    m_out.append(']');
    m_afterValue = true;
}

// The name is copied without escaping: it must be ASCII with no quote, backslash or control
// character.
void JsonWriter::key(QLatin1StringView name)
{
    separate();
    m_out.append('"');
    m_out.append(name.data(), name.size());
    m_out.append("\":", 2);
}

void JsonWriter::string(QByteArrayView utf8)
{
    static constexpr char Hex[] = "0123456789abcdef";
    m_out.append('"');
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up pass as plain; as negative chars they would
        // fall below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        // Plain bytes are copied in runs, up to the one to escape; the next run starts after it.
        m_out.append(utf8.sliced(plainFrom, i - plainFrom));
        plainFrom = i + 1;
        switch (byte) {
        case '"':
            m_out.append("\\\"", 2);
            break;
        case '\\':
            m_out.append("\\\\", 2);
            break;
        case '\n':
            m_out.append("\\n", 2);
            break;
        case '\r':
            m_out.append("\\r", 2);
            break;
        case '\t':
            m_out.append("\\t", 2);
            break;
        default: {
            const char escaped[] = { '\\', 'u', '0', '0', Hex[byte >> 4], Hex[byte & 0xF] };
            m_out.append(escaped, sizeof escaped);
        }
        }
    }
    m_out.append(utf8.sliced(plainFrom));
    m_out.append('"');
    m_afterValue = true;
}

void JsonWriter::value(const QString& text)
{
    // toUtf8 turns a lone surrogate into a replacement character: the output stays valid UTF-8.
    string(text.toUtf8());
}

void JsonWriter::value(qint64 number)
{
    // The longest qint64 takes 20 characters with its sign. to_chars writes no final zero, so the
    // length comes from `written.ptr`.
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_out.append(buffer, written.ptr - buffer);
    m_afterValue = true;
}

void JsonWriter::value(double number)
{
    if (!std::isfinite(number))
        number = 0;
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_out.append(buffer, written.ptr - buffer);
    m_afterValue = true;
}

void JsonWriter::value(bool flag)
{
    if (flag)
        m_out.append("true", 4);
    else
        m_out.append("false", 5);
    m_afterValue = true;
}

void JsonWriter::value(const QDateTime& date)
{
    const QDateTime whole = date.toUTC();
    // Milliseconds are dropped, not rounded: 19:52:00.999 is written as 19:52:00.
    const QDateTime seconds = whole.addMSecs(-whole.time().msec());
    string(seconds.toString(Qt::ISODate).toUtf8());
}

bool JsonWriter::present(double number)
{
    return std::isfinite(number);
}

QByteArray JsonWriter::take()
{
    m_afterValue = false;
    return std::exchange(m_out, {});
}
