// The film walk's discs copied one per folder in the film folder, as disc rippers write them: a folder
// named after the disc's label ("HEAT_DISC1/HEAT_DISC1_t00.mkv", "HEAT_DISC2/…") holds one disc of the
// film its label names.
#include "Models/TitleIdentity.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/FolderRole.h"
#include "Services/Library/LibraryScanner.h"

#include <QHash>
#include <QMap>
#include <algorithm>

namespace {

/// Whether a folder's name may number a disc ("HEAT_DISC1", "CD2", "Disque 1", "DVD1"): most names
/// do not, and are not read.
bool mayNumberADisc(const QString& name)
{
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isDigit(); })
        && (name.contains(u"cd", Qt::CaseInsensitive) || name.contains(u"dis", Qt::CaseInsensitive)
            || name.contains(u"dvd", Qt::CaseInsensitive));
}

} // namespace

std::optional<int> LibraryScanner::discOf(const DirectoryEntry& folder, const QList<ScannedMedia>& films)
{
    if (films.size() != 1 || films.first().files.size() != 1 || !mayNumberADisc(folder.name))
        return std::nullopt;
    return FilenameParser::parseFolderName(folder.name).part;
}

void LibraryScanner::joinDiscFolders(QList<FolderWalk>& walks)
{
    // The folders of each film by disc, in listing order of their first.
    QHash<QString, QMap<int, qsizetype>> discs;
    for (qsizetype index = 0; index < walks.size(); ++index) {
        if (const std::optional<int> disc = walks.at(index).disc) {
            const ScannedMedia& film = walks.at(index).media.first();
            discs[TitleIdentity::filmKey(film.title, film.year)].insert(*disc, index);
        }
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
