#include "Models/TitleIdentity.h"
#include "Services/Library/FilmFolderNames.h"

#include "Services/Library/FilenameParser.h"
#include "Services/Library/FolderRole.h"

#include <algorithm>

namespace FilmFolderNames {

namespace {

/// How fully a title is spelled: its letters and digits, an article's included, an accented letter
/// counting twice, and its apostrophes.
int spelledLength(QStringView title)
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

QString spelling(QStringView title)
{
    return TitleIdentity::titleKey(title).remove(u' ');
}

QString shownTitle(const QString& folderTitle, const QString& fileTitle)
{
    if (spelledLength(fileTitle) <= spelledLength(folderTitle))
        return folderTitle;
    return spelling(folderTitle) == spelling(fileTitle) ? fileTitle : folderTitle;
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
