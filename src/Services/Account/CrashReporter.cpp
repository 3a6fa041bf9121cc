/*
 * Lists the recent reports of a folder, reduces a report's text to a digest and keeps the
 * signatures already dealt with. digest splits the text at its first newline, parses both halves,
 * takes the frames of the triggered thread and derives the frames text and the signature from
 * them. The signature is a crash's whole identity for wasSent and remember, so changing how it or
 * its frame lines are built makes crashes already sent look new. The remembered list lives in the
 * UserDefaults passed in.
 */
#include "Services/Account/CrashReporter.h"

#include "Models/StrictJson.h"
#include "Models/Text.h"
#include "Platform/AppPaths.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {

constexpr int MaxFrameLines = 12;
// Must not exceed MaxFrameLines: signature receives a list already shortened to that many lines.
constexpr int SignedFrames = 6;
const QString Unknown = QStringLiteral("?");

std::optional<QJsonObject> objectOf(const QString& text)
{
    const Result<QJsonValue, StrictJson::Error> parsed = StrictJson::parse(text.toUtf8());
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    return parsed->toObject();
}

std::optional<QString> textOf(const QJsonValue& value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<qint64> integerOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Accepts whole numbers alone: 2 passes, 1.5 gives none. The bound stays below 2^53, about
    // 9.007e15, up to which a double holds each integer exactly, and it keeps the cast in range.
    if (std::trunc(number) != number || std::abs(number) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(number);
}

/// The frames of the first triggered thread; none when it has none or no thread is triggered.
std::optional<QJsonArray> crashedFrames(const QJsonObject& body)
{
    const QJsonValue threads = body.value(QLatin1String("threads"));
    if (!threads.isArray())
        return std::nullopt;
    for (const QJsonValue thread : threads.toArray()) {
        if (!thread.isObject())
            return std::nullopt;
        // Compared with a JSON true, so the number 1 or the text "true" does not mark a thread as
        // triggered.
        if (thread[QLatin1String("triggered")] != QJsonValue(true))
            continue;
        const QJsonValue frames = thread[QLatin1String("frames")];
        // A triggered thread without frames ends the search: the report is unusable, and later
        // threads are not tried.
        if (!frames.isArray() || frames.toArray().isEmpty())
            return std::nullopt;
        return frames.toArray();
    }
    return std::nullopt;
}

QString frameLine(const QJsonValue& frame, const QJsonArray& images)
{
    QString image = Unknown;
    const std::optional<qint64> index = integerOf(frame[QLatin1String("imageIndex")]);
    // The index comes from the file, so it is checked against the list before use. A frame with
    // neither a valid index nor a symbol still gives a line, "? ?", and so keeps its place in the
    // order.
    if (index && *index >= 0 && *index < images.size())
        image = textOf(images.at(*index)[QLatin1String("name")]).value_or(Unknown);
    return image + QLatin1Char(' ') + textOf(frame[QLatin1String("symbol")]).value_or(Unknown);
}

/// The lines joined by "\n". When that passes the table's limit, each line is cut to an equal
/// share of it: every frame keeps its start, which names it.
QString framesWithinLimit(const QStringList& lines)
{
    const QString joined = lines.join(QLatin1Char('\n'));
    if (lines.isEmpty() || joined.toUtf8().size() <= CrashReporter::MaxFramesBytes)
        return joined;
    // The newlines between lines are set aside first. With 12 lines, (16384 - 11) / 12 gives 1364
    // bytes each, and 12 × 1364 + 11 = 16379 stays within the limit.
    const qsizetype share = (CrashReporter::MaxFramesBytes - (lines.size() - 1)) / lines.size();
    QStringList cut;
    for (const QString& line : lines)
        cut.append(Text::utf8Start(line, share));
    return cut.join(QLatin1Char('\n'));
}

QString base36(quint64 value)
{
    static const char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString text;
    // Digits come out lowest first, hence the prepend: 71 gives "z" (35), then "1", so "1z". The
    // test comes last so that 0 gives "0" and not an empty text.
    do {
        text.prepend(QLatin1Char(Digits[value % 36]));
        value /= 36;
    } while (value != 0);
    return text;
}

} // namespace

namespace CrashReporter {

QString defaultFolder()
{
    return AppPaths::supportDirectory() + QStringLiteral("/DiagnosticReports");
}

QStringList recentReports(const QString& folder, const QDateTime& now)
{
    const QDir directory(folder.isEmpty() ? defaultFolder() : folder);
    QFileInfoList entries = directory.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Report names start with the crash's date and time, so descending name order puts the newest
    // first.
    std::stable_sort(entries.begin(), entries.end(),
        [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() > b.fileName(); });
    QStringList reports;
    for (const QFileInfo& entry : std::as_const(entries)) {
        if (!entry.fileName().startsWith(QLatin1String("Vimbo-")) || entry.suffix() != QLatin1String("ips"))
            continue;
        const QDateTime modified = entry.lastModified();
        // The strict comparison is the counterpart of the >= in removeOld: a report exactly at the
        // limit is not listed there as recent and is due for removal.
        if (modified.isValid() && modified.secsTo(now) < MaxAgeSeconds)
            reports.append(entry.absoluteFilePath());
    }
    return reports;
}

std::optional<CrashDigest> digest(const QString& text, const QDateTime& now)
{
    const qsizetype split = text.indexOf(QLatin1Char('\n'));
    if (split < 0)
        return std::nullopt;
    const std::optional<QJsonObject> header = objectOf(text.left(split));
    const std::optional<QJsonObject> body = header ? objectOf(text.mid(split + 1)) : std::nullopt;
    // The body is parsed only after a valid header, so this one check covers both halves.
    if (!body)
        return std::nullopt;
    const std::optional<QJsonArray> frames = crashedFrames(*body);
    if (!frames)
        return std::nullopt;

    const QJsonValue usedImages = body->value(QLatin1String("usedImages"));
    const QJsonArray images = usedImages.isArray() ? usedImages.toArray() : QJsonArray();
    QStringList lines;
    for (qsizetype i = 0; i < std::min<qsizetype>(frames->size(), MaxFrameLines); ++i)
        lines.append(frameLine(frames->at(i), images));

    CrashDigest result;
    result.version = textOf(header->value(QLatin1String("app_version"))).value_or(Unknown);
    // Indexing a QJsonValue that is not an object yields an undefined value, so a missing
    // "exception" ends as an absent field and does not reject the report.
    result.exception = textOf(body->value(QLatin1String("exception"))[QLatin1String("type")]);
    result.arch = textOf(body->value(QLatin1String("cpuType")));
    result.osVersion = textOf(body->value(QLatin1String("osVersion"))[QLatin1String("train")]);
    result.frames = framesWithinLimit(lines);
    const std::optional<QString> timestamp = textOf(header->value(QLatin1String("timestamp")));
    result.occurredAt = (timestamp ? parseDate(*timestamp) : std::nullopt).value_or(now);
    // Takes the lines before the byte limit shortens them, so that cutting a long report leaves
    // its signature unchanged.
    result.signature = signature(result.version, result.exception, lines);
    return result;
}

QString signature(const QString& version, const std::optional<QString>& exception, const QStringList& frames)
{
    const QString text = version + QLatin1Char('|') + exception.value_or(Unknown) + QLatin1Char('|')
        + frames.mid(0, SignedFrames).join(QLatin1Char('|'));
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const char byte : text.toUtf8()) {
        // char may be signed: without the cast, a byte above 0x7F would be sign-extended and
        // disturb the upper bits of the hash. The multiplication wraps modulo 2^64, as unsigned
        // arithmetic defines.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return base36(hash);
}

std::optional<QDateTime> parseDate(const QString& text)
{
    static const QRegularExpression Form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})\.(\d{4}) ([+-])(\d{2})(\d{2})$)"));
    const QRegularExpressionMatch match = Form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // The four fraction digits are tenths of a millisecond: "1234" becomes 123 ms.
    const QTime time(number(4), number(5), number(6), number(7) / 10);
    const int sign = match.captured(8) == QLatin1String("-") ? -1 : 1;
    // The sign covers hours and minutes together: "-0330" gives -(3 × 3600 + 30 × 60) = -12600 s.
    const int offset = sign * (number(9) * 3600 + number(10) * 60);
    // The pattern checks digits, not ranges; a date such as 2025-02-30 or an hour of 25 is refused
    // here.
    if (!date.isValid() || !time.isValid() || number(10) > 59)
        return std::nullopt;
    return QDateTime(date, time, QTimeZone(offset)).toUTC();
}

bool wasSent(const QString& signature, const UserDefaults& defaults)
{
    return defaults.stringListValue(QLatin1String(SentSignaturesKey)).value_or(QStringList()).contains(signature);
}

void remember(const QString& signature, UserDefaults& defaults)
{
    QStringList sent = defaults.stringListValue(QLatin1String(SentSignaturesKey)).value_or(QStringList());
    // A signature already present keeps its place in the list, so remembering it again does not
    // make it newer.
    if (sent.contains(signature))
        return;
    sent.append(signature);
    // The list is oldest first, so the cut falls on its start: with 51 entries, mid(1) drops the
    // oldest.
    if (sent.size() > SentCapacity)
        sent = sent.mid(sent.size() - SentCapacity);
    defaults.setValue(QLatin1String(SentSignaturesKey), QJsonArray::fromStringList(sent));
}

} // namespace CrashReporter
