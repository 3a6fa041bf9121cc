// Any text as a file, folder or transfer name, through every reading of the name parser (films,
// series folders, season folders, release words), as it arrives alone and in a film's dated
// folder. Each reading stays within its bounds; a folder's year only adds parts; the parts of one
// film read together name each a part. And a film's name as the renamer writes it, with a title,
// a year and a part taken from the input, reads back as that part. The first byte gives the part
// the renamer writes (1 to 99), the second its year (1920 to 2099, none from 180 up), the rest is
// the name.
#include "FuzzInput.h"
#include "Services/Library/FileRenamer.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/FilmParts.h"

#include <algorithm>

namespace {

using FilenameParser::FolderYear;
using FilenameParser::ParseDepth;

constexpr int YearsOffered = 180;
constexpr qsizetype LongestTitle = 80;

void checkReading(const ParsedName& parsed, ParseDepth depth)
{
    FUZZ_EXPECT(!parsed.year || (*parsed.year >= 1920 && *parsed.year <= 2099));
    FUZZ_EXPECT(parsed.tags.size() <= 4);
    FUZZ_EXPECT(
        std::all_of(parsed.tags.cbegin(), parsed.tags.cend(), [](const QString& tag) { return tag == tag.toUpper(); }));
    FUZZ_EXPECT(!parsed.part || (*parsed.part >= 1 && *parsed.part <= 99));
    // An episode has no parts.
    FUZZ_EXPECT(!(parsed.episode && parsed.part));
    FUZZ_EXPECT(!parsed.looseNumber || *parsed.looseNumber >= 1);
    if (depth == ParseDepth::Full) {
        FUZZ_EXPECT(parsed.hasExplicitEpisode == parsed.episode.has_value());
        FUZZ_EXPECT(!(parsed.episode && parsed.looseNumber));
    } else {
        FUZZ_EXPECT(!parsed.hasExplicitEpisode && !parsed.looseNumber);
    }
}

void readAsName(const QString& name)
{
    const ParsedName alone = FilenameParser::parse(name);
    checkReading(alone, ParseDepth::Full);
    const ParsedName inDatedFolder = FilenameParser::parse(name, ParseDepth::Full, FolderYear::given);
    checkReading(inDatedFolder, ParseDepth::Full);
    FUZZ_EXPECT(!alone.part || inDatedFolder.part);
    FUZZ_EXPECT(!alone.part || FilenameParser::anyPartNumber(name));
    checkReading(FilenameParser::parse(name, ParseDepth::WithoutEpisodeFlags), ParseDepth::WithoutEpisodeFlags);
    (void)FilenameParser::releaseWords(name);
    (void)FilenameParser::looseEpisodeNumber(name);
    (void)FilenameParser::tokenize(FilenameParser::normalize(name));
    (void)FilenameParser::cleanTitle(name);
    (void)FilenameParser::namesAnExtra(name);
    (void)FilenameParser::isDiscRipTitle(name);
    const std::optional<FilenameParser::DvdTitleFile> dvd = FilenameParser::dvdTitleFile(name);
    FUZZ_EXPECT(!dvd || (dvd->titleSet >= 0 && dvd->titleSet <= 99 && dvd->index >= 0 && dvd->index <= 9));
}

void readAsSeriesFolder(const QString& name)
{
    checkReading(FilenameParser::parseSeriesFolder(name), ParseDepth::WithoutEpisodeFlags);
    const std::optional<int> hint = FilenameParser::seasonHint(name);
    FUZZ_EXPECT(!hint || (*hint >= 0 && *hint <= 99));
    const std::optional<int> season = FilenameParser::seasonNumber(name);
    FUZZ_EXPECT(!season || (*season >= 0 && *season <= 99));
    const std::optional<int> roman = FilenameParser::romanNumeral(name);
    FUZZ_EXPECT(!roman || (*roman >= 1 && *roman <= 59));
    (void)FilenameParser::strippingSeriesSuffixes(name);
    const std::optional<FilenameParser::AbsoluteEpisode> absolute = FilenameParser::absoluteEpisode(name);
    FUZZ_EXPECT(!absolute || (absolute->number >= 1 && absolute->number <= 9999 && !absolute->title.isEmpty()));
    (void)FilenameParser::holdsYearRange(name);
}

// The name's lines as the names of one title's files: parts they read as are each a part of one.
void readAsParts(const QString& text)
{
    const QStringList names = text.split(u'\n');
    const std::optional<QList<int>> parts = FilmParts::of(names);
    if (!parts)
        return;
    FUZZ_EXPECT(parts->size() == names.size());
    QList<int> sorted = *parts;
    std::sort(sorted.begin(), sorted.end());
    FUZZ_EXPECT(std::adjacent_find(sorted.cbegin(), sorted.cend()) == sorted.cend());
}

// A title of letters, digits and spaces, as a metadata service gives one.
QString titleFrom(const QString& text)
{
    QString title;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == u' ')
            title.append(c);
    }
    return title.simplified().left(LongestTitle).trimmed();
}

void renamedReadsBack(const QString& text, int part, std::optional<int> year)
{
    const QString title = titleFrom(text);
    if (title.isEmpty())
        return;
    const std::optional<QString> name
        = FileRenamer::safeFileName(FileRenamer::filmName(title, year, part), QStringLiteral("mkv"));
    if (!name)
        return;
    const ParsedName reading = FilenameParser::parse(*name);
    // A title that holds an episode marker reads as an episode, which has no parts.
    FUZZ_EXPECT(reading.episode || reading.part == part);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const QString name = FuzzInput::text(data + 2, size - 2);
    readAsName(name);
    readAsSeriesFolder(name);
    readAsParts(name);
    const std::optional<int> year = data[1] < YearsOffered ? std::optional(1920 + data[1]) : std::nullopt;
    renamedReadsBack(name, 1 + data[0] % 99, year);
    return 0;
}
