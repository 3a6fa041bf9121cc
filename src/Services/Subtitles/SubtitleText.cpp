#include "Services/Subtitles/SubtitleText.h"

#include "Models/Text.h"
#include "Platform/IcuRegex.h"

#include <QStringDecoder>
#include <algorithm>
#include <unicode/regex.h>
#include <unicode/ucnv.h>

namespace {

constexpr qsizetype ReadabilityWindow = 4000; ///< scalars looked at for control characters

const QString Markers[] = {
    QStringLiteral("opensubtitles"),
    QStringLiteral("advertise your product"),
    QStringLiteral("annoncez votre produit"),
    QStringLiteral("support us and become vip"),
    QStringLiteral("regardez n'importe quelle vidéo en ligne"),
};

const QString AddressPattern
    = QStringLiteral(R"((^|[\s(\[<«"'])((https?://|www\.)[^\s]{3,}|[a-z0-9][a-z0-9-]{2,}\.(com|net|org|app|info)\b))");

const QString AddressHints[] = {
    QStringLiteral("http"),
    QStringLiteral("www."),
    QStringLiteral(".com"),
    QStringLiteral(".net"),
    QStringLiteral(".org"),
    QStringLiteral(".app"),
    QStringLiteral(".info"),
};

bool looksReadable(const QString& text)
{
    qsizetype scalars = 0;
    for (qsizetype i = 0; i < text.size() && scalars < ReadabilityWindow; ++i, ++scalars) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (QChar::isHighSurrogate(c))
            ++i;
    }
    return true;
}

std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

/// Decodes through an ICU converter that stops at the first byte it cannot map.
std::optional<QString> decodeWith(const QByteArray& name, const QByteArray& bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.constData(), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Each byte gives at most two UTF-16 units in the encodings tried here.
    QString text(bytes.size() * 2 + 1, Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
        bytes.constData(), int32_t(bytes.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return std::nullopt;
    text.truncate(length);
    return text;
}

struct Candidate
{
    std::optional<SubtitleText::Encoding> encoding; ///< none: UTF-8
    bool lastResort = false;
};

/// The UTF-16 a byte-order mark at the start names; none without one (UTF-8, marked or not, is
/// tried first anyway). UTF-16 read as anything else is text full of NULs.
std::optional<Candidate> markedEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return Candidate { SubtitleText::Encoding { QByteArrayLiteral("UTF-16LE") } };
    if (bytes.startsWith("\xFE\xFF"))
        return Candidate { SubtitleText::Encoding { QByteArrayLiteral("UTF-16BE") } };
    return std::nullopt;
}

std::optional<QString> accepted(const Candidate& candidate, const QByteArray& bytes)
{
    if (candidate.lastResort) {
        QString text = QString::fromLatin1(bytes);
        return text.isEmpty() ? std::nullopt : std::optional(text);
    }
    const auto text = candidate.encoding ? decodeWith(candidate.encoding->name, bytes) : decodeUtf8(bytes);
    if (!text || text->isEmpty() || text->contains(QChar::ReplacementCharacter) || !looksReadable(*text))
        return std::nullopt;
    return text;
}

} // namespace

namespace SubtitleText {

std::optional<Encoding> encoding(const QString& name)
{
    const QString trimmed = Text::trimmedOfBlanks(name).toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(trimmed.toLatin1().constData(), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    Encoding found { QByteArray(ucnv_getName(converter, &status)) };
    ucnv_close(converter);
    return U_SUCCESS(status) ? std::optional(found) : std::nullopt;
}

std::optional<QString> decode(const QByteArray& bytes, const std::optional<QString>& declared)
{
    QList<Candidate> candidates;
    if (const auto marked = markedEncoding(bytes))
        candidates.append(*marked);
    candidates.append(Candidate {});
    if (declared) {
        if (const auto named = encoding(*declared))
            candidates.append(Candidate { named });
    }
    candidates.append(Candidate { Encoding { QByteArrayLiteral("windows-1252") } });
    candidates.append(Candidate { std::nullopt, true });
    for (const Candidate& candidate : candidates) {
        if (auto text = accepted(candidate, bytes)) {
            text->remove(QChar(0xFEFF));
            return text;
        }
    }
    return std::nullopt;
}

QList<Cue> cues(const QString& text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(u'\r', u'\n');
    QList<Cue> result;
    for (const QStringView block : QStringView(unified).split(u"\n\n")) {
        const QList<QStringView> lines = block.split(u'\n');
        const auto timing
            = std::find_if(lines.begin(), lines.end(), [](QStringView line) { return line.contains(u"-->"); });
        if (timing == lines.end())
            continue;
        QStringList body;
        for (auto line = timing + 1; line != lines.end(); ++line)
            body.append(line->toString());
        const QString cueText = body.join(u'\n').trimmed();
        if (!cueText.isEmpty())
            result.append(Cue { Text::trimmedOfBlanks(*timing).toString(), cueText });
    }
    return result;
}

bool isAdvertisement(const QString& cueText)
{
    const QString lower = cueText.toLower();
    if (std::any_of(std::begin(Markers), std::end(Markers), [&](const QString& m) { return lower.contains(m); }))
        return true;
    // The address pattern cannot match without one of these: most cues never reach it.
    if (std::none_of(
            std::begin(AddressHints), std::end(AddressHints), [&](const QString& h) { return lower.contains(h); }))
        return false;
    // The text is lower-cased already: the pattern matches case as written.
    static const std::unique_ptr<icu::RegexPattern> address = IcuRegex::compiledExactCase(AddressPattern);
    return IcuRegex::firstMatch(address.get(), lower).has_value();
}

QString removingAdvertisements(const QString& text)
{
    return removingAdvertisements(text, cues(text));
}

QString removingAdvertisements(const QString& text, const QList<Cue>& all)
{
    QList<Cue> kept;
    std::copy_if(
        all.begin(), all.end(), std::back_inserter(kept), [](const Cue& c) { return !isAdvertisement(c.text); });
    if (kept.isEmpty() || kept.size() == all.size() || kept.size() < all.size() / 2)
        return text;
    QString rebuilt;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (i > 0)
            rebuilt += u'\n';
        rebuilt += QString::number(i + 1) + u'\n' + kept[i].timing + u'\n' + kept[i].text + u'\n';
    }
    return rebuilt;
}

} // namespace SubtitleText
