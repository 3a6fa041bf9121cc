/*
 * Turns what is known of a track into a French label and a language, picks the track to select for
 * a preferred language, and brings subtitle scales into range. A track's language comes from its
 * own tag, or is read from its name when the tag is unknown; the choice for audio and subtitles
 * compares that result with the preference. The functions keep no state between calls and only
 * return a decision, which the caller has to apply.
 */
#include "Services/Playback/PlayerTrack.h"

#include "Models/LanguageCodes.h"
#include "Services/Subtitles/LanguageTag.h"

#include <algorithm>
#include <cmath>

namespace {

QString withCapital(const QString& text)
{
    return text.left(1).toUpper() + text.mid(1);
}

// Strips only spaces and tabs at the ends; other white space stays.
QString trimmedOfBlanks(const QString& text)
{
    QString result = text;
    while (result.startsWith(u' ') || result.startsWith(u'\t'))
        result.remove(0, 1);
    while (result.endsWith(u' ') || result.endsWith(u'\t'))
        result.chop(1);
    return result;
}

// Release words that name a language, tried before the language names themselves.
constexpr std::pair<const char*, const char*> NameMarkers[] = {
    { " vff ", "fr" },
    { " vfq ", "fr" },
    { " vf2 ", "fr" },
    { " vfi ", "fr" },
    { " truefrench ", "fr" },
    { " francais ", "fr" },
    { " vf ", "fr" },
    { " eng ", "en" },
    { " esp ", "es" },
    { " ger ", "de" },
};

// Tried in this order, so the first language found wins when a name mentions several.
constexpr const char* NamedLanguages[]
    = { "fr", "en", "es", "de", "it", "pt", "ja", "ko", "zh", "ru", "ar", "nl", "pl", "sv" };

// None also when the language's name says it is undetermined, so that callers fall back on another
// label.
std::optional<QString> frenchName(const QString& language)
{
    const auto name = LanguageTag::languageName(language, "fr_FR");
    if (!name || name->contains(QStringLiteral("indéterminée")))
        return std::nullopt;
    return withCapital(*name);
}

QString flagName(SubtitleTags::Flag flag)
{
    switch (flag) {
    case SubtitleTags::Flag::forced:
        return QStringLiteral("forcés");
    case SubtitleTags::Flag::hearingImpaired:
        return QStringLiteral("SME");
    }
    return {};
}

// Expects `text` in lower case with a leading space. Only the start of the word is anchored, so
// longer forms of the name match too; names under four letters are passed over because they could
// begin unrelated words.
bool mentionsLanguage(const QString& text, const QString& code, const char* locale)
{
    const auto name = LanguageTag::languageName(code, locale);
    return name && name->size() >= 4 && text.contains(u' ' + name->toLower());
}

// The first matching track in list order wins.
std::optional<QString> chosenId(const QList<PlayerTrack>& tracks, const QString& preferred)
{
    for (const PlayerTrack& track : tracks) {
        if (LanguageTag::same(track.effectiveLanguage(), preferred))
            return track.id;
    }
    return std::nullopt;
}

TrackChoice::Action choose(
    const QList<PlayerTrack>& tracks, const std::optional<QString>& current, const QString& preferred)
{
    const auto chosen = chosenId(tracks, preferred);
    // Without a match the current track stays, and a track already selected is not selected again.
    if (!chosen || chosen == current)
        return { TrackChoice::Keep {} };
    return { TrackChoice::Select { *chosen } };
}

} // namespace

// A known language takes precedence over the raw name, which serves only when no French name is
// found; a blank name gives "Piste".
QString PlayerTrack::displayName(const QString& rawName, const std::optional<QString>& language)
{
    if (language && !language->isEmpty() && *language != u"und") {
        if (const auto name = frenchName(*language))
            return *name;
    }
    const QString trimmed = trimmedOfBlanks(rawName);
    return trimmed.isEmpty() ? QStringLiteral("Piste") : trimmed;
}

// The language read from the file's tags comes first, then the track's own, then the number: track
// 2 with no language and the forced flag becomes "Sous‑titres 2 (forcés)".
QString PlayerTrack::fileTrackName(
    const SubtitleTags::Reading& tags, const std::optional<QString>& language, int number)
{
    std::optional<QString> name = tags.language ? frenchName(*tags.language) : std::nullopt;
    // A text file's track reports the word before the extension, "forced" as well as "fr".
    if (!name && language && LanguageCodes::isIso639(LanguageTag::normalize(*language)))
        name = frenchName(*language);
    const QString base = name.value_or(QStringLiteral("Sous‑titres %1").arg(number));
    QStringList flags;
    for (SubtitleTags::Flag flag : tags.flags)
        flags.append(flagName(flag));
    return flags.isEmpty() ? base : base + QStringLiteral(" (") + flags.join(QStringLiteral(", ")) + u')';
}

std::optional<QString> PlayerTrack::languageInName(const QString& name)
{
    QString text = name.toLower();
    for (QChar separator : { u'.', u'-', u'[', u']' })
        text.replace(separator, u' ');
    // Padding lets a marker match as a whole word even at either end: "Film.VFF" becomes " film
    // vff ", which contains " vff " and gives "fr".
    text = u' ' + text + u' ';
    for (const auto& [marker, code] : NameMarkers) {
        if (text.contains(QLatin1String(marker)))
            return QString::fromLatin1(code);
    }
    for (const char* code : NamedLanguages) {
        const QString language = QString::fromLatin1(code);
        if (mentionsLanguage(text, language, "fr_FR") || mentionsLanguage(text, language, "en_US"))
            return language;
    }
    return std::nullopt;
}

std::optional<QString> PlayerTrack::effectiveLanguage() const
{
    return LanguageTag::isUnknown(language) ? languageInName(name) : language;
}

namespace TrackChoice {

Action audio(const QList<PlayerTrack>& tracks, const std::optional<QString>& current, const QString& preferred)
{
    if (preferred.isEmpty() || tracks.isEmpty())
        return { Keep {} };
    return choose(tracks, current, preferred);
}

Action subtitle(const QList<PlayerTrack>& tracks, const std::optional<QString>& current, const QString& preferred)
{
    // Unlike for audio, an empty preference means no subtitles, and this is decided before looking
    // at the tracks.
    if (preferred.isEmpty())
        return { TurnOff {} };
    if (tracks.isEmpty())
        return { Keep {} };
    return choose(tracks, current, preferred);
}

} // namespace TrackChoice

namespace SubtitleScale {

std::size_t nearestStep(double scale)
{
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < std::size(Steps); ++i) {
        // The strict comparison leaves a tie to the earlier step.
        if (std::abs(Steps[i] - scale) < std::abs(Steps[nearest] - scale))
            nearest = i;
    }
    return nearest;
}

QString label(double scale)
{
    // Indexed by the step number, so it must keep one label for each entry of `Steps`, in the same
    // order.
    static const QString labels[] = {
        QStringLiteral("Minuscule"),
        QStringLiteral("Petite"),
        QStringLiteral("Normale"),
        QStringLiteral("Grande"),
        QStringLiteral("Très grande"),
        QStringLiteral("Énorme"),
        QStringLiteral("Maximale"),
    };
    return labels[nearestStep(scale)];
}

double clamped(double scale)
{
    // Infinity also gives the normal size here, not the upper limit.
    if (!std::isfinite(scale) || scale <= 0)
        return 1.0;
    return std::clamp(scale, 0.5, 2.5);
}

int percent(double scale)
{
    // Rounds instead of truncating, since 1.15 * 100 falls just under 115 in floating point. The
    // result lies between 50 and 250: a scale of 3 gives 250.
    return int(std::lround(clamped(scale) * 100));
}

} // namespace SubtitleScale
