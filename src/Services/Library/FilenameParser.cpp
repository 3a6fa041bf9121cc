#include "Services/Library/FilenameParser.h"

#include "Platform/IcuRegex.h"
#include "Services/Library/FilenameParserInternals.h"

#include <algorithm>

namespace FilenameParser {

using namespace Internals;

namespace {

constexpr int MaximumTags = 4;

void readReleaseWords(const GraphemeText& normalized, QStringList& tags, qsizetype& cut)
{
    std::optional<qsizetype> junkPosition;
    for (const Token& token : tokensOf(normalized)) {
        const QString key = lowerKey(token.text);
        if (!junkTokens().contains(key))
            continue;
        if (!junkPosition && token.location >= EarliestJunkWord)
            junkPosition = token.location;
        if (tagTokens().contains(key))
            tags.append(token.text.toUpper());
    }
    if (junkPosition && *junkPosition < cut)
        cut = *junkPosition;
}

// An air date ends the title like a year ("Show 2024 03 14"); its month and day are no alternate
// title, what follows the date may be one. Whether the date came after a title.
bool readAirDate(const GraphemeText& normalized, const QString& stem, ParsedName& parsed, qsizetype& cut)
{
    const std::optional<MarkerSpan> aired = airDateIn(normalized, stem);
    if (!aired)
        return false;
    parsed.alternateTitle = trailingTitleOf(normalized, aired->end);
    if (aired->start < EarliestCuttingYear)
        return false;
    cut = std::min(cut, aired->start);
    return true;
}

/// A name read: what `parse` gives, and where the title ends in the text it was read from.
struct NameReading
{
    ParsedName parsed;
    GraphemeText titled { QString() }; ///< the normalised name without its part marker
    qsizetype cut = 0; ///< the title is the text before this position
    /// The marker that ended the title, a year or an episode marker; none when a release word
    /// ended it or nothing did.
    std::optional<MarkerSpan> ending;
    LastWords lastWords = LastWords::releaseWords; ///< what the title drops from its end
    bool dated = false; ///< an air date follows the title

    /// The text the title is cleaned from.
    [[nodiscard]] QString titleSource() const { return cut < titled.length() ? titled.left(cut) : titled.text(); }
};

// "Cave (2005), The": the article a title was sorted without follows its year.
void sortedAfterYear(NameReading& reading)
{
    const std::optional<QString> title
        = withArticleAfterYear(reading.parsed.title, reading.titled.from(reading.ending->end));
    if (!title)
        return;
    reading.parsed.title = *title;
    reading.parsed.alternateTitle.reset();
}

NameReading readName(const QString& name, ParseDepth depth, FolderYear folderYear = FolderYear::none)
{
    const QString stem = withoutServerTags(withoutSiteTag(name));
    const GraphemeText normalized(normalize(withMarkersOutOfGroups(withFirstEpisodeOnly(stem))));
    const QString lowered = normalized.text().toLower();
    NameReading reading;
    ParsedName& parsed = reading.parsed;
    parsed.isSample = lowered.contains(u"sample") || lowered.startsWith(u"rarbg");
    reading.ending = readEpisodeMarker(normalized, parsed);
    // An episode has no parts; a film's part marker is left out of what follows.
    reading.titled = parsed.episode ? normalized : withoutPart(normalized, stem, folderYear, parsed);
    const GraphemeText& titled = reading.titled;
    qsizetype& cut = reading.cut;
    cut = reading.ending ? reading.ending->start : titled.length();
    if (const std::optional<MarkerSpan> year = readYear(titled, stem, parsed, cut)) {
        reading.ending = year;
        cut = year->start;
        // Words before the year belong to the title, even one a release name may end with
        // ("The.Girl.in.the.Spiders.Web.2019").
        reading.lastWords = LastWords::releaseWordsInCapitals;
    }
    reading.dated = readAirDate(titled, stem, parsed, cut);
    QStringList tags;
    readReleaseWords(titled, tags, cut);
    if (reading.ending && reading.ending->start != cut) {
        reading.ending.reset();
        reading.lastWords = LastWords::releaseWords;
    }
    parsed.title = titleAsShown(cleanedTitle(reading.titleSource(), reading.lastWords));
    if (parsed.title.isEmpty())
        parsed.title = cleanTitle(titled.text());
    else if (reading.ending && parsed.year && !parsed.episode)
        sortedAfterYear(reading);
    parsed.tags = dedupe(tags).mid(0, MaximumTags);
    if (depth == ParseDepth::Full) {
        parsed.hasExplicitEpisode = parsed.episode.has_value();
        if (!parsed.episode)
            parsed.looseNumber = looseNumberIn(normalized.text());
    }
    return reading;
}

void appendKeys(QStringList& keys, const QStringList& words)
{
    for (const QString& word : words)
        keys.append(lowerKey(word));
}

// After the marker that ended a title comes a title-like text (an episode's or an alternate
// title) up to the first junk word: it keeps its own words but those it drops from its end.
QStringList wordsAfterTitle(const NameReading& reading)
{
    const GraphemeText rest(reading.titled.from(reading.cut));
    const qsizetype runStart = reading.ending ? reading.ending->end - reading.cut : rest.length();
    qsizetype runEnd = rest.length();
    QStringList words;
    for (const Token& token : tokensOf(rest)) {
        const QString key = lowerKey(token.text);
        const bool afterRunStart = token.location >= runStart;
        if (afterRunStart && token.location < runEnd && junkTokens().contains(key))
            runEnd = token.location;
        if (!afterRunStart || token.location >= runEnd)
            words.append(key);
    }
    if (runStart < runEnd) {
        const QString run = GraphemeText(rest.from(runStart)).left(runEnd - runStart);
        appendKeys(words, titleWords(run, LastWords::releaseWords).dropped);
    }
    return words;
}

// A dotted release's group after a hyphen at its end ("Heat.1995-GRP").
bool endsWithGroup(QStringView name)
{
    const qsizetype hyphen = name.lastIndexOf(u'-');
    if (name.contains(u' ') || hyphen < 1 || name.size() - hyphen < 3 || !name.at(hyphen - 1).isLetterOrNumber())
        return false;
    const QStringView group = name.sliced(hyphen + 1);
    return std::all_of(group.cbegin(), group.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

ParsedName parse(QStringView name, ParseDepth depth, FolderYear folderYear)
{
    return readName(withoutExtension(name), depth, folderYear).parsed;
}

ParsedName parseFolderName(QStringView name, ParseDepth depth, FolderYear folderYear)
{
    return readName(name.toString(), depth, folderYear).parsed;
}

QString showTitle(QStringView fileName)
{
    if (const std::optional<AbsoluteEpisode> absolute = absoluteEpisode(fileName))
        return absolute->title;
    if (QString whole = wholeTitle(fileName); !whole.isEmpty())
        return whole;
    // A marker at the start leaves no title: `parse` then reads the whole name as one. An air date
    // names its show's episode too ("Show.2024.03.14").
    const NameReading reading = readName(withoutExtension(fileName), ParseDepth::WithoutEpisodeFlags);
    return (reading.parsed.episode || reading.dated) && reading.cut > 0 ? reading.parsed.title : QString();
}

bool isObfuscatedWord(QStringView word)
{
    if (word.size() < 12 || word.contains(u' '))
        return false;
    int changes = 0;
    for (qsizetype index = 1; index < word.size(); ++index)
        changes += word.at(index).isDigit() != word.at(index - 1).isDigit() ? 1 : 0;
    return changes >= 4;
}

bool isReleaseName(QStringView name)
{
    if (holdsYearRange(name))
        return false;
    const NameReading reading = readName(name.toString(), ParseDepth::WithoutEpisodeFlags);
    const ParsedName& parsed = reading.parsed;
    // The year must end the title: release words before it make no release of a film ("Films 4K 2023").
    if (!parsed.year || parsed.episode || !reading.ending || GraphemeText::lengthOf(parsed.title) < 2)
        return false;
    for (const Token& token : tokensOf(GraphemeText(reading.titled.from(reading.ending->end)))) {
        if (junkTokens().contains(lowerKey(token.text)))
            return true;
    }
    return endsWithGroup(name);
}

bool isVideoName(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && videoExtensions().contains(name.sliced(dot + 1).toString().toLower());
}

QStringList releaseWords(QStringView name)
{
    const QString stem = isVideoName(name) ? withoutExtension(name) : name.toString();
    const NameReading reading = readName(stem, ParseDepth::WithoutEpisodeFlags);
    QStringList words;
    if (reading.parsed.title.isEmpty()) {
        // A name of release words alone.
        for (const Token& token : tokensOf(reading.titled))
            words.append(lowerKey(token.text));
    } else {
        appendKeys(words, titleWords(reading.titleSource(), reading.lastWords).dropped);
        words += wordsAfterTitle(reading);
    }
    // A group holding a marker alone ("[CD1]") gives it up to the name: no release word.
    appendKeys(words, droppedGroupWords(withMarkersOutOfGroups(stem)));
    return words;
}

} // namespace FilenameParser
