/*
 * Turns the raw bytes of a subtitle file into text, cuts that text into cues and drops those that
 * promote a site. Decoding walks a list of candidate encodings, strict ones before permissive
 * ones, and keeps the first whose text passes the checks in `accepted`. Reading unifies the line
 * ends, then gives each block between blank lines to `cueIn`. Removal rebuilds the text from the
 * cues that pass `isAdvertisement`, or hands back its input when too little would be left.
 */
#include "Services/Subtitles/SubtitleText.h"

#include "Models/Text.h"
#include "Models/WorkBudget.h"
#include "Platform/IcuRegex.h"

#include <QStringDecoder>
#include <algorithm>
#include <unicode/regex.h>
#include <unicode/ucnv.h>

namespace {

constexpr qsizetype ReadabilityWindow = 4000; ///< scalars looked at for control characters

// Searched for in lower-cased text: an entry holding a capital would never match.
const QString Markers[] = {
    QStringLiteral("opensubtitles"),
    QStringLiteral("advertise your product"),
    QStringLiteral("annoncez votre produit"),
    QStringLiteral("support us and become vip"),
    QStringLiteral("regardez n'importe quelle vidéo en ligne"),
};

const QString AddressPattern
    = QStringLiteral(R"((^|[\s(\[<«"'])((https?://|www\.)[^\s]{3,}|[a-z0-9][a-z0-9-]{2,}\.(com|net|org|app|info)\b))");

// Must cover each branch of `AddressPattern` ("http" also covers "https"): an ending added there
// but not here would never be looked for.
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
        // A surrogate pair is one scalar: its low half is skipped, so the pair counts once in the
        // window.
        if (QChar::isHighSurrogate(c))
            ++i;
    }
    return true;
}

std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily: the assignment to a QString runs it, so `hasError` means something
    // only afterwards. Being stateless, it also reports a sequence cut off at the end of the
    // bytes.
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
    // ICU's default is to write a replacement character for a bad byte and go on; stopping leaves
    // an error in `status` instead, which rejects the candidate.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Measured first: a text sized for the worst case would hold twice the room it needs.
    const int32_t length = ucnv_toUChars(converter, nullptr, 0, bytes.constData(), int32_t(bytes.size()), &status);
    // Measuring into a buffer of no capacity reports an overflow for any text at all. It has to be
    // cleared, since ICU calls do nothing when handed a failing status.
    if (status == U_BUFFER_OVERFLOW_ERROR)
        status = U_ZERO_ERROR;
    QString text(length, Qt::Uninitialized);
    if (U_SUCCESS(status) && length > 0) {
        // The buffer has no room for a closing NUL. ICU answers that with a warning, which
        // `U_FAILURE` does not count as a failure.
        ucnv_toUChars(converter, reinterpret_cast<UChar*>(text.data()), length, bytes.constData(),
            int32_t(bytes.size()), &status);
    }
    ucnv_close(converter);
    if (U_FAILURE(status))
        return std::nullopt;
    return text;
}

struct Candidate
{
    std::optional<SubtitleText::Encoding> encoding; ///< none: UTF-8
    // When set, `encoding` is not looked at: the bytes are read as Latin-1.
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

/// The cue of one block: its first line holding "-->" is the timing, the lines after it the text.
std::optional<SubtitleText::Cue> cueIn(QStringView block)
{
    const qsizetype arrow = block.indexOf(u"-->");
    if (arrow < 0)
        return std::nullopt;
    // With no line feed before the arrow the search gives -1, so the line starts at 0. In
    // "1\n00:00:01,000 --> 00:00:03,500\nHello" the start is 2, which leaves the sequence number
    // out.
    const qsizetype lineStart = block.lastIndexOf(u'\n', arrow) + 1;
    const qsizetype lineEnd = block.indexOf(u'\n', arrow);
    const QStringView timing = lineEnd < 0 ? block.sliced(lineStart) : block.sliced(lineStart, lineEnd - lineStart);
    const QStringView text = lineEnd < 0 ? QStringView() : block.sliced(lineEnd + 1).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return SubtitleText::Cue { Text::trimmedOfBlanks(timing).toString(), text.toString() };
}

std::optional<QString> accepted(const Candidate& candidate, const QByteArray& bytes)
{
    // Latin-1 has a character for each byte value, so only empty bytes fail here; the control
    // character check is skipped.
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
    // The name is copied before the converter is closed. It is ICU's own name, so two aliases of
    // one encoding give equal values.
    Encoding found { QByteArray(ucnv_getName(converter, &status)) };
    ucnv_close(converter);
    return U_SUCCESS(status) ? std::optional(found) : std::nullopt;
}

std::optional<QString> decode(const QByteArray& bytes, const std::optional<QString>& declared)
{
    QList<Candidate> candidates;
    if (const auto marked = markedEncoding(bytes))
        candidates.append(*marked);
    // UTF-8 goes before the single-byte encodings because they accept nearly anything: "é" in
    // UTF-8 is C3 A9, which Windows-1252 would readily read as "Ã©".
    candidates.append(Candidate {});
    if (declared) {
        if (const auto named = encoding(*declared))
            candidates.append(Candidate { named });
    }
    candidates.append(Candidate { Encoding { QByteArrayLiteral("windows-1252") } });
    candidates.append(Candidate { std::nullopt, true });
    for (const Candidate& candidate : candidates) {
        if (auto text = accepted(candidate, bytes)) {
            // Removes the mark wherever it stands in the text, not just at the start.
            text->remove(QChar(0xFEFF));
            return text;
        }
    }
    return std::nullopt;
}

std::optional<QList<Cue>> cues(const QString& text)
{
    QString unified = text;
    // Pairs go first: replacing lone carriage returns before them would turn each "\r\n" into two
    // line feeds, and the split below would cut every cue apart at its line ends.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(u'\r', u'\n');
    QList<Cue> result;
    // Block by block as the text is read: a flood of blocks is never held as a list.
    for (const QStringView block : QStringView(unified).tokenize(u"\n\n")) {
        // Taken before the block is read, so blocks that give no cue are paid for too.
        if (!WorkBudget::takeStep())
            return std::nullopt;
        std::optional<Cue> cue = cueIn(block);
        if (!cue)
            continue;
        // Tested before appending: a text of exactly 20,000 cues is read, and one more cue refuses
        // the whole text.
        if (result.size() == MaximumCues)
            return std::nullopt;
        result.append(std::move(*cue));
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
    const std::optional<QList<Cue>> all = cues(text);
    return all ? removingAdvertisements(text, *all) : text;
}

QString removingAdvertisements(const QString& text, const QList<Cue>& all)
{
    QList<Cue> kept;
    std::copy_if(
        all.begin(), all.end(), std::back_inserter(kept), [](const Cue& c) { return !isAdvertisement(c.text); });
    // Of 10 cues, 5 kept are rebuilt, while 4 kept give the original text back.
    if (kept.isEmpty() || kept.size() == all.size() || kept.size() < all.size() / 2)
        return text;
    QString rebuilt;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        // Each cue ends with its own line feed; this second one makes the blank line that `cues`
        // splits on.
        if (i > 0)
            rebuilt += u'\n';
        rebuilt += QString::number(i + 1) + u'\n' + kept[i].timing + u'\n' + kept[i].text + u'\n';
    }
    return rebuilt;
}

} // namespace SubtitleText
