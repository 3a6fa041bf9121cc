// Reading the answers of the OpenSubtitles search and the bodies of its downloads.
#include "Models/StrictJson.h"
#include "Models/Text.h"
#include "Services/Subtitles/Gunzip.h"
#include "Services/Subtitles/OpenSubtitlesClient.h"
#include "Services/Subtitles/SubtitleText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>
#include <variant>

namespace {

constexpr qsizetype DetectedBytes = 80000; ///< refusals and web pages are told from this much
constexpr qsizetype WebPageWindow = 400;
constexpr int SmallestCueCount = 3;

// An absent key, a null and a value of another type all give none, so a number sent unquoted is
// not read.
std::optional<QString> stringAt(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

/// A string other than "0" (the empty string included) is set.
bool flagAt(const QJsonObject& object, QLatin1StringView key)
{
    const auto text = stringAt(object, key);
    return text && *text != u"0";
}

// Accepts one optional sign followed by ASCII digits: "+12" gives 12, while "12 ", "1.5" and a
// number beyond 64 bits give 0.
qint64 countOf(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return 0;
    const QStringView digits = (text->front() == u'+' || text->front() == u'-') ? QStringView(*text).sliced(1) : *text;
    const bool plain = !digits.isEmpty()
        && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    // The sign was dropped only for the digit test; the whole text is converted, so "-5" stays -5.
    // When the test fails, ok remains false.
    const qint64 value = plain ? text->toLongLong(&ok) : 0;
    return ok ? value : 0;
}

double ratingOf(const std::optional<QString>& text)
{
    if (!text || text->isEmpty() || text->front().isSpace() || text->back().isSpace())
        return 0;
    bool ok = false;
    const double value = text->toDouble(&ok);
    return ok ? value : 0;
}

// Only the identifier and a non-empty link are required; every other field falls back to a
// default, so an incomplete entry still makes a candidate.
std::optional<SubtitleCandidate> candidateOf(const QJsonObject& object)
{
    using namespace Qt::Literals::StringLiterals;
    const auto id = stringAt(object, "IDSubtitleFile"_L1);
    const auto link = stringAt(object, "SubDownloadLink"_L1);
    if (!id || !link || link->isEmpty())
        return std::nullopt;
    SubtitleCandidate candidate;
    candidate.id = *id;
    candidate.downloadURL = *link;
    candidate.fileName = stringAt(object, "SubFileName"_L1).value_or(QString());
    candidate.format = stringAt(object, "SubFormat"_L1).value_or(u"srt"_s);
    // The second key serves only when the first is absent or not a string; an empty first value is
    // kept.
    candidate.language
        = stringAt(object, "ISO639"_L1).value_or(stringAt(object, "SubLanguageID"_L1).value_or(QString()));
    candidate.encoding = stringAt(object, "SubEncoding"_L1);
    candidate.releaseName
        = Text::trimmedOfBlanks(stringAt(object, "MovieReleaseName"_L1).value_or(QString())).toString();
    candidate.downloads = countOf(stringAt(object, "SubDownloadsCnt"_L1));
    candidate.rating = ratingOf(stringAt(object, "SubRating"_L1));
    // A missing value compares unequal to the text, so the flag is then false.
    candidate.matchedByHash = stringAt(object, "MatchedBy"_L1) == u"moviehash";
    candidate.fromTrusted = flagAt(object, "SubFromTrusted"_L1);
    candidate.hearingImpaired = flagAt(object, "SubHearingImpaired"_L1);
    candidate.machineTranslated = flagAt(object, "SubAutoTranslation"_L1);
    candidate.foreignPartsOnly = flagAt(object, "SubForeignPartsOnly"_L1);
    candidate.flaggedBad = flagAt(object, "SubBad"_L1);
    return candidate;
}

/// The lower-cased text of a body's start, none while it is still gzip.
std::optional<QString> lowercasedText(const QByteArray& body)
{
    if (body.size() >= 3 && uchar(body[0]) == 0x1F && uchar(body[1]) == 0x8B)
        return std::nullopt;
    const QByteArray start = body.first(std::min(body.size(), DetectedBytes));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(start);
    // Latin-1 gives each byte a character, so this reading cannot fail, and the ASCII phrases
    // searched for look the same in either encoding.
    if (utf8.hasError())
        text = QString::fromLatin1(start);
    return text.toLower();
}

/// The decoded text of a body, or the verdict that ends its reading. The inflated bytes go once it
/// returns: they are not held beside the text and its cues. One byte over the cap tells a text too
/// large from one that just fits.
std::variant<QString, OpenSubtitlesClient::Download> textOf(
    const QByteArray& body, const std::optional<QString>& declared)
{
    using Download = OpenSubtitlesClient::Download;
    // A body that is not gzip, or that does not inflate, goes on unchanged to the checks below.
    const QByteArray data = Gunzip::inflate(body, OpenSubtitlesClient::MaximumTextBytes + 1).value_or(body);
    if (data.size() > OpenSubtitlesClient::MaximumTextBytes)
        return Download::oversized();
    if (data.isEmpty())
        return Download::nothing();
    // Refusals are looked for before web pages, so one delivered as HTML is still reported as a
    // refusal.
    if (OpenSubtitlesClient::isRefusal(data))
        return Download::refusal();
    if (OpenSubtitlesClient::isWebPage(data))
        return Download::nothing();
    std::optional<QString> text = SubtitleText::decode(data, declared);
    if (!text)
        return Download::nothing();
    return std::move(*text);
}

} // namespace

// An answer that is not an array, or that holds one element that is not an object, gives an empty
// list, even if candidates were already read. An object lacking its identifier or link is merely
// skipped. The caller cannot tell a malformed answer from a search without results.
QList<SubtitleCandidate> OpenSubtitlesClient::parse(const QByteArray& body)
{
    const auto root = StrictJson::parse(body);
    if (!root || !root->isArray())
        return {};
    const QJsonArray elements = root->toArray();
    QList<SubtitleCandidate> candidates;
    for (const QJsonValue& element : elements) {
        if (!element.isObject())
            return {};
        if (auto candidate = candidateOf(element.toObject()))
            candidates.append(std::move(*candidate));
    }
    return candidates;
}

bool OpenSubtitlesClient::isRefusal(const QByteArray& body)
{
    const auto text = lowercasedText(body);
    if (!text)
        return false;
    // The text is already lower-case, so the phrases must be too. The first two rules need both of
    // their parts: a subtitle that merely says "blocked" is not taken for a refusal.
    return (text->contains(u"blocked") && text->contains(u"firewall"))
        || (text->contains(u"exceeded") && text->contains(u"not logged-in")) || text->contains(u"quota exceeded")
        || text->contains(u"download limit");
}

bool OpenSubtitlesClient::isWebPage(const QByteArray& body)
{
    const auto text = lowercasedText(body);
    if (!text)
        return false;
    qsizetype start = 0;
    while (start < text->size() && text->at(start).isSpace())
        ++start;
    // The window is counted after the leading blanks and shrinks for a short text: with 3 blanks
    // in 50 characters it holds 47. A doctype or html tag must open it, while a head or body tag
    // may stand anywhere inside.
    const QStringView head = QStringView(*text).sliced(start).first(std::min(WebPageWindow, text->size() - start));
    return head.startsWith(u"<!doctype html") || head.startsWith(u"<html") || head.contains(u"<head>")
        || head.contains(u"<body");
}

// Turns a downloaded body into its final verdict. textOf settles size, refusals, web pages and
// decoding; only a body that passes as text has its cues read and counted here.
OpenSubtitlesClient::Download OpenSubtitlesClient::interpret(
    const QByteArray& body, const std::optional<QString>& declared)
{
    std::variant<QString, Download> read = textOf(body, declared);
    if (Download* verdict = std::get_if<Download>(&read))
        return *verdict;
    const QString& text = std::get<QString>(read);
    const std::optional<QList<SubtitleText::Cue>> cues = SubtitleText::cues(text);
    // No list at all, as opposed to an empty one, is reported as a text too large.
    if (!cues)
        return Download::oversized();
    // Either count is enough: 2 cues with 3 "Dialogue:" marks pass, 2 and 2 do not.
    if (cues->size() < SmallestCueCount && text.count(u"Dialogue:") < SmallestCueCount)
        return Download::nothing();
    return Download::of(SubtitleText::removingAdvertisements(text, *cues));
}
