#include "Services/Library/FilmFolderNames.h"

#include "Models/Media.h"
#include "Models/Text.h"
#include "Models/TitleIdentity.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/FolderRole.h"

#include <algorithm>

namespace FilmFolderNames {

namespace {

int letterCount(QStringView title)
{
    int length = 0;
    for (const QChar c : title) {
        if (c.isLetterOrNumber())
            length += c.unicode() > 0x7f ? 2 : 1;
        else if (c == u'\'' || c == u'\u2019')
            ++length;
    }
    return length;
}

/// How fully a title is spelled: its letters and digits, an accented letter counting twice, and its
/// apostrophes; with its leading article or without.
int spelledLength(QStringView title, bool withArticle)
{
    if (withArticle)
        return letterCount(title);
    const QString folded = Text::folded(title);
    const qsizetype article = folded.size() - Media::sortKey(title).size();
    return letterCount(title) - letterCount(QStringView(folded).first(article));
}

/// The title a file's name marks a part of, when it marks one.
std::optional<QString> partOfTitle(const QString& fileName)
{
    const ParsedName reading = FilenameParser::parse(
        fileName, FilenameParser::ParseDepth::WithoutEpisodeFlags, FilenameParser::FolderYear::given);
    return reading.part ? std::optional(TitleIdentity::titleKey(reading.title)) : std::nullopt;
}

} // namespace

std::optional<int> partFolderOf(const QString& relativePath)
{
    const qsizetype slash = relativePath.indexOf(u'/');
    if (slash < 0)
        return 0;
    if (relativePath.indexOf(u'/', slash + 1) >= 0)
        return std::nullopt;
    const ParsedName folder = FilenameParser::parseFolderName(relativePath.first(slash));
    return folder.part && folder.title.isEmpty() ? folder.part : std::nullopt;
}

QString shownTitle(const ParsedName& folder, const QString& fileTitle)
{
    // A dated folder names the film as its user or their film manager wrote it, the article left
    // out maybe another language's ("Intouchables (2011)/The.Intouchables.2011"); an undated one
    // may shorten it ("Matrix/The Matrix (1999).mkv").
    const bool withArticle = !folder.year;
    if (spelledLength(fileTitle, withArticle) <= spelledLength(folder.title, withArticle))
        return folder.title;
    return TitleIdentity::spelledAlike(folder.title, fileTitle) ? fileTitle : folder.title;
}

bool isShortPart(const QString& fileName, const QStringList& largeFileNames)
{
    if (FilenameParser::dvdTitleFile(fileName))
        return true;
    const std::optional<QString> title = partOfTitle(fileName);
    return title && std::any_of(largeFileNames.cbegin(), largeFileNames.cend(), [&title](const QString& part) {
        return partOfTitle(part) == title;
    });
}

} // namespace FilmFolderNames
