/*
 * Decides whether subtitles in the spoken language should appear unasked, from track languages
 * first and from words in the file name when those are unknown. One path serves an open player,
 * looking at the given audio track and choosing between nothing, an embedded track and an outside
 * file. The other serves a library file and weighs all its tracks at once. Both fall back on the
 * same name hints, which speak of French alone and so count just for a French speaker.
 */
#include "Services/Subtitles/SubtitleNeed.h"

#include "Services/Subtitles/LanguageTag.h"

#include <algorithm>

namespace SubtitleNeed {

namespace {

// Plain substring search: the words carry their own spaces, which is what makes them match whole
// words.
bool containsWord(const QString& text, std::initializer_list<const char*> words)
{
    return std::any_of(
        words.begin(), words.end(), [&text](const char* word) { return text.contains(QLatin1String(word)); });
}

} // namespace

ReleaseHint readHint(const QString& filename)
{
    // Separators become spaces and the ends are padded, so a word at either end matches too:
    // "Film.VF.mkv" reads " film vf mkv ", while the "vf" inside "vff" is not taken for " vf ".
    QString text = filename.toLower();
    for (QChar separator : { u'.', u'_', u'-' })
        text.replace(separator, u' ');
    text = u' ' + text + u' ';
    // Tested before the audio words, so "Film.MULTI.VOSTFR.mkv" counts as subtitled.
    if (containsWord(text, { " vostfr ", " vost ", " vosta ", " vostf ", " subfrench " }))
        return ReleaseHint::FrenchSubtitles;
    if (containsWord(
            text, { " multi ", " french ", " truefrench ", " vff ", " vfq ", " vf2 ", " vfi ", " vf ", " vfb " }))
        return ReleaseHint::FrenchAudio;
    return ReleaseHint::NoHint;
}

bool isOriginalVersion(const std::optional<PlayerTrack>& audio, const QString& filename, const QString& spoken)
{
    const auto language = audio ? audio->effectiveLanguage() : std::nullopt;
    // A known audio language settles the matter and the name is not read.
    if (!LanguageTag::isUnknown(language))
        return !LanguageTag::same(language, spoken);
    return LanguageTag::same(QStringLiteral("fr"), spoken) && readHint(filename) == ReleaseHint::FrenchSubtitles;
}

Decision decide(const QString& spoken, const std::optional<PlayerTrack>& audio,
    const QList<PlayerTrack>& subtitleTracks, const std::optional<QString>& currentSubtitleID, const QString& filename,
    bool enabled)
{
    if (!enabled || spoken.isEmpty())
        return Nothing {};
    // A selected subtitle stands whatever its language, but only if its track is in the list; an
    // id that matches no track is ignored.
    const bool chosenStands = currentSubtitleID
        && std::any_of(
            subtitleTracks.begin(), subtitleTracks.end(), [&](const auto& t) { return t.id == *currentSubtitleID; });
    if (chosenStands || !isOriginalVersion(audio, filename, spoken))
        return Nothing {};
    // The first matching track in list order wins, and an embedded one is preferred to fetching a
    // file.
    for (const PlayerTrack& track : subtitleTracks) {
        if (LanguageTag::same(track.effectiveLanguage(), spoken))
            return SelectTrack { track.id };
    }
    return FetchExternal {};
}

bool needsExternalSubtitles(const QList<std::optional<QString>>& audioLanguages,
    const QList<std::optional<QString>>& subtitleLanguages, const QString& filename, const QString& spoken)
{
    const auto isSpoken = [&spoken](const std::optional<QString>& tag) { return LanguageTag::same(tag, spoken); };
    // This must come before the test for known languages: audio in English and French would
    // otherwise ask for subtitles a French speaker does not need.
    if (std::any_of(subtitleLanguages.begin(), subtitleLanguages.end(), isSpoken)
        || std::any_of(audioLanguages.begin(), audioLanguages.end(), isSpoken))
        return false;
    const auto known = [](const std::optional<QString>& tag) { return !LanguageTag::isUnknown(tag); };
    // No track is in the spoken language at this point, so one known audio language is enough to
    // call the film foreign.
    if (std::any_of(audioLanguages.begin(), audioLanguages.end(), known))
        return true;
    return LanguageTag::same(QStringLiteral("fr"), spoken) && readHint(filename) == ReleaseHint::FrenchSubtitles;
}

} // namespace SubtitleNeed
