#include "Services/Library/StrayVideos.h"

#include "Models/Text.h"
#include "Services/Library/DirectoryListing.h"
#include "Services/Library/FilenameParser.h"
#include "Services/Library/LibraryScanner.h"

#include <QDir>

namespace {

struct StrayWalk
{
    const QSet<QString>& recorded;
    const StopSwitch::Stopped& stopped;
    QSet<QString> excluded = LibraryScanner::defaultExcludedFolderNames();
    QList<VideoFile> found;

    void walk(const QString& folder)
    {
        if (stopped && stopped())
            return;
        for (const DirectoryEntry& entry : DirectoryListing::entries(folder)) {
            if (entry.isDirectory) {
                if (!excluded.contains(Text::composed(entry.name.toLower())))
                    walk(entry.path);
            } else if (isStray(entry)) {
                VideoFile video;
                video.path = entry.path;
                video.filename = entry.name;
                video.size = entry.size;
                found.append(video);
            }
        }
    }

    [[nodiscard]] bool isStray(const DirectoryEntry& entry) const
    {
        return FilenameParser::isVideoName(entry.name) && !recorded.contains(QDir::cleanPath(entry.path))
            && !FilenameParser::parse(entry.name, FilenameParser::ParseDepth::WithoutEpisodeFlags).isSample;
    }
};

} // namespace

namespace StrayVideos {

QList<VideoFile> find(const QStringList& roots, const QSet<QString>& recorded, const StopSwitch::Stopped& stopped)
{
    QSet<QString> known;
    for (const QString& path : recorded)
        known.insert(QDir::cleanPath(path));
    StrayWalk walk { known, stopped };
    for (const QString& root : roots)
        walk.walk(QDir::cleanPath(root));
    return walk.found;
}

} // namespace StrayVideos
