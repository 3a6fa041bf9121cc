/*
 * Writes values with JsonWriter and compares the bytes with the expected JSON, or reads them back
 * with Qt's parser where the exact text is not fixed. Single values go through value and take,
 * while whole objects and lists go through JsonWriter::document. An object takes part by having a
 * write method that names its members, as the sample type here does.
 */
#include "Services/Remote/JsonWriter.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Has a member for each kind of value the tests need. The order of the calls in write is the order
// of the members in the JSON.
struct Sample
{
    QString text;
    double number = 0;
    std::optional<double> optionalNumber;
    std::optional<QString> optionalText;
    QList<QString> words;
    QDateTime date;

    void write(JsonWriter& out) const
    {
        out.beginObject();
        out.member("text"_L1, text);
        out.member("number"_L1, number);
        out.member("optionalNumber"_L1, optionalNumber);
        out.member("optionalText"_L1, optionalText);
        out.member("words"_L1, words);
        out.member("date"_L1, date);
        out.endObject();
    }
};

QByteArray numberText(double number)
{
    // Each value gets a writer of its own, so take returns that value alone with no comma before
    // it.
    JsonWriter writer;
    writer.value(number);
    return writer.take();
}

QByteArray stringText(const QString& text)
{
    JsonWriter writer;
    writer.value(text);
    return writer.take();
}

} // namespace

TEST(JsonWriterTest, EscapesWhatJsonRequiresAndKeepsTheRest)
{
    const struct
    {
        QString text;
        QByteArray json;
    } cases[] = {
        { u"déjà vu"_s, "\"déjà vu\"" },
        { u"a\"b\\c"_s, R"("a\"b\\c")" },
        { u"ligne\nsuite\r\ttab"_s, R"("ligne\nsuite\r\ttab")" },
        { QString(QChar(0x01)) + QChar(0x1F), R"("\u0001\u001f")" },
        { u"</script>"_s, "\"</script>\"" },
        { QString(), "\"\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringText(c.text), c.json) << c.text.toStdString();
}

TEST(JsonWriterTest, ALoneSurrogateStillGivesValidUtf8)
{
    // Half of a surrogate pair has no UTF-8 form. What replaces it is left open, and only a
    // readable result is required. The brackets make the text a whole document for the parser.
    const QByteArray json = stringText(u"a"_s + QChar(0xD800) + u"b"_s);
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson("[" + json + "]", &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
}

TEST(JsonWriterTest, DoublesTakeTheirShortestExactForm)
{
    // JSON has no way to write NaN or infinity, so a plain number falls back to 0.
    const struct
    {
        double number;
        QByteArray json;
    } cases[] = {
        { 7.4, "7.4" },
        { 0.1, "0.1" },
        { 120, "120" },
        { -0.5, "-0.5" },
        { 1e300, "1e+300" },
        { std::numeric_limits<double>::quiet_NaN(), "0" },
        { std::numeric_limits<double>::infinity(), "0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.number), c.json) << c.number;
    const double third = 1.0 / 3.0;
    // A third has no finite decimal form, so the written digits must be enough to read the same
    // double back.
    EXPECT_EQ(numberText(third).toDouble(), third);
}

TEST(JsonWriterTest, OptionalMembersWithoutValueOrFiniteNumberAreLeftOut)
{
    // The date is 20:52 at 3600 seconds east of UTC, so 19:52 is written, without its 750
    // milliseconds. The plain NaN becomes 0, but the optional infinity disappears with its name.
    Sample sample { u"t"_s, std::nan(""), std::numeric_limits<double>::infinity(), std::nullopt, {},
        QDateTime(QDate(2026, 12, 11), QTime(20, 52, 0, 750), QTimeZone(3600)) };
    EXPECT_EQ(JsonWriter::document(sample),
        R"({"text":"t","number":0,"words":[],"date":"2026-12-11T19:52:00Z"})");

    sample.optionalNumber = 2.5;
    // An empty string is still a value, so this member is now written, unlike before.
    sample.optionalText = u""_s;
    sample.words = { u"a"_s, u"b"_s };
    EXPECT_EQ(JsonWriter::document(sample),
        R"({"text":"t","number":0,"optionalNumber":2.5,"optionalText":"","words":["a","b"],"date":"2026-12-11T19:52:00Z"})");
}

TEST(JsonWriterTest, ListsOfObjectsAndNestedListsAreSeparatedByCommas)
{
    const QList<Sample> samples { Sample { u"a"_s }, Sample { u"b"_s } };
    const QByteArray json = JsonWriter::document(samples);
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    ASSERT_EQ(parsed.array().size(), 2);
    EXPECT_EQ(parsed.array().at(1).toObject().value("text"_L1).toString(), u"b"_s);

    // The empty list in the middle shows that commas depend on the position in the outer list, not
    // on what an element holds.
    EXPECT_EQ(JsonWriter::document(QList<QList<qint64>> { { 1, 2 }, {}, { 3 } }), "[[1,2],[],[3]]");
    EXPECT_EQ(JsonWriter::document(QList<Sample> {}), "[]");
}
