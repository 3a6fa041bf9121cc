// The film walk's discs copied one per folder in the film folder, as disc rippers write them: a folder
// named after the disc's label ("HEAT_DISC1/HEAT_DISC1_t00.mkv", "HEAT_DISC2/…") holds one disc of the
// film its label names.
#include "Services/Library/FilenameParser.h"
#include "Services/Library/FolderRole.h"
#include "Services/Library/LibraryScanner.h"

#include <QHash>
#include <QMap>
#include <algorithm>

namespace {

/// The disc a folder's name numbers, when it holds one film in one file.
std::optional<int> discOf(const DirectoryEntry& entry, const QList<ScannedMedia>& films)
{
    if (!entry.isDirectory || films.size() != 1 || films.first().files.size() != 1)
        return std::nullopt;
    return FilenameParser::parseFolderName(entry.name).part;
}

QString filmKey(const ScannedMedia& film)
{
    return FolderRoles::titleKey(film.title) + u'|' + QString::number(film.year.value_or(0));
}

} // namespace

void LibraryScanner::joinDiscFolders(const QList<DirectoryEntry>& entries, QList<FolderWalk>& walks)
{
    // The folders of each film by disc, in listing order of their first.
    QHash<QString, QMap<int, qsizetype>> discs;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        if (const std::optional<int> disc = discOf(entries.at(index), walks.at(index).media))
            discs[filmKey(walks.at(index).media.first())].insert(*disc, index);
    }
    for (const QMap<int, qsizetype>& film : std::as_const(discs)) {
        if (film.size() < 2)
            continue;
        const qsizetype first = *std::min_element(film.cbegin(), film.cend());
        QList<ScannedFile> parts;
        for (auto disc = film.cbegin(); disc != film.cend(); ++disc) {
            parts.append(walks.at(*disc).media.first().files.first());
            parts.last().part = disc.key();
            if (*disc != first)
                walks[*disc].media.clear();
        }
        walks[first].media.first().files = parts;
    }
}
