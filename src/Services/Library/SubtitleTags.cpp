/*
 * Recognises the language and flag words of a subtitle file's name and gathers them into one
 * reading. `isTag` accepts a word found in the table or shaped like a language code, and `read`
 * skips the rest. The two tests fit together: a tag missing from the table can only be a code, so
 * `read` takes it as the language itself.
 */
#include "Services/Library/SubtitleTags.h"

#include "Models/LanguageCodes.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/// A known word: the language it names, or the flag it raises, or neither ("default").
struct Word
{
    QString language;
    std::optional<SubtitleTags::Flag> flag;
};

// Keys are lower case, so a word is lowered before it is looked up.
const QHash<QString, Word>& words()
{
    using enum SubtitleTags::Flag;
    static const QHash<QString, Word> table {
        { u"forced"_s, { {}, forced } },
        { u"sdh"_s, { {}, hearingImpaired } },
        { u"cc"_s, { {}, hearingImpaired } },
        { u"default"_s, {} },
        { u"full"_s, {} },
        { u"french"_s, { u"fr"_s, {} } },
        { u"francais"_s, { u"fr"_s, {} } },
        { u"français"_s, { u"fr"_s, {} } },
        { u"vostfr"_s, { u"fr"_s, {} } },
        { u"english"_s, { u"en"_s, {} } },
    };
    return table;
}

// "II", "VI": a sequel's number, though "vi" written small is Vietnamese.
bool isRomanNumeral(QStringView word)
{
    return std::all_of(word.begin(), word.end(), [](QChar c) { return c == u'I' || c == u'V' || c == u'X'; });
}

// "fr", "fre", "pt-BR", "zh_Hans", "es-419".
bool isLanguageCode(QStringView word)
{
    // -1 when neither separator occurs; "pt-BR" gives 2, so "pt" is tested as the code and "BR" as
    // the region.
    const qsizetype separator = std::max(word.indexOf(u'-'), word.indexOf(u'_'));
    if (!LanguageCodes::isIso639(separator < 0 ? word : word.first(separator)))
        return false;
    if (separator < 0)
        return true;
    const QStringView region = word.sliced(separator + 1);
    return region.size() >= 2 && region.size() <= 4 && std::all_of(region.begin(), region.end(), [](QChar c) {
        return c.isLetterOrNumber() && c.unicode() < 0x80;
    });
}

} // namespace

namespace SubtitleTags {

bool isTag(QStringView word)
{
    // Tested on the word as written, before any lowering: capitals alone tell "VI" from "vi".
    if (word.isEmpty() || isRomanNumeral(word))
        return false;
    return isLanguageCode(word) || words().contains(word.toString().toLower());
}

Reading read(const QStringList& tags)
{
    Reading reading;
    for (const QString& tag : tags) {
        if (!isTag(tag))
            continue;
        const Word word = words().value(tag.toLower(), { tag.toLower(), {} });
        // The first language wins: "fr" then "en" reads as "fr". "default" and "full" carry an
        // empty one, so a later tag can still name it.
        if (!reading.language && !word.language.isEmpty())
            reading.language = word.language;
        if (word.flag && !reading.flags.contains(*word.flag))
            reading.flags.append(*word.flag);
    }
    return reading;
}

} // namespace SubtitleTags
