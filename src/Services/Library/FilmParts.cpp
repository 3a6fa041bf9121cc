/*
 * Works out which part of a film each file is, preferring the number recorded on the file to the
 * one parsed from its name. A list of files is answered as a whole or not at all. Recorded numbers
 * are used only when they cover the full list, and otherwise the names alone decide.
 */
#include "Services/Library/FilmParts.h"

#include "Models/Media.h"
#include "Services/Library/FilenameParser.h"

#include <QSet>

namespace FilmParts {

std::optional<QList<int>> of(const QStringList& fileNames)
{
    if (fileNames.size() < 2)
        return std::nullopt;
    QList<int> parts;
    std::optional<QString> title;
    for (const QString& name : fileNames) {
        const ParsedName reading = FilenameParser::parse(name, FilenameParser::ParseDepth::WithoutEpisodeFlags);
        const QString key = Media::sortKey(reading.title);
        if (!reading.part || parts.contains(*reading.part) || (title && *title != key))
            return std::nullopt;
        title = key;
        parts.append(*reading.part);
    }
    return parts;
}

std::optional<int> partOf(const VideoFile& file)
{
    if (file.part)
        return int(*file.part);
    return FilenameParser::parse(file.filename, FilenameParser::ParseDepth::WithoutEpisodeFlags).part;
}

std::optional<QList<int>> ofFiles(const QList<VideoFile>& files)
{
    QList<int> recorded;
    for (const VideoFile& file : files) {
        if (!file.part || recorded.contains(int(*file.part)))
            break;
        recorded.append(int(*file.part));
    }
    // A missing or repeated part ends the loop early, so the counts differ: recorded parts 1 and 1
    // leave one entry for two files.
    if (recorded.size() >= 2 && recorded.size() == files.size())
        return recorded;
    QStringList names;
    names.reserve(files.size());
    for (const VideoFile& file : files)
        names.append(file.filename);
    return of(names);
}

} // namespace FilmParts
