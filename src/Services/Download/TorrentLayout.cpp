#include "Services/Download/TorrentLayout.h"

#include "Models/WorkBudget.h"
#include "Services/Download/SafePath.h"
#include "Services/Library/FilenameParser.h"

#include <QFileInfo>
#include <QJsonObject>

namespace {

bool isVideo(const QString& path)
{
    return FilenameParser::videoExtensions().contains(QFileInfo(path).suffix().toLower());
}

bool staysInside(const std::optional<QString>& path)
{
    return !path || SafePath::inside(QStringLiteral("/"), *path).has_value();
}

} // namespace

TorrentLayout TorrentLayout::from(
    qint64 id, const QString& hash, const QString& name, const std::optional<QJsonArray>& files)
{
    TorrentLayout layout { id, hash, std::nullopt, name };
    if (!files)
        return layout;
    std::optional<QString> video;
    for (const QJsonValue& file : *files) {
        if (!WorkBudget::takeStep())
            break;
        const QJsonValue fileName = file.toObject().value(QLatin1String("name"));
        if (fileName.isString() && !video && isVideo(fileName.toString()))
            video = fileName.toString();
    }
    if (files->size() >= 2) {
        layout.rootFolder = name;
        layout.videoPath = video.value_or(name);
    } else if (video) {
        layout.videoPath = video;
        if (video->contains(QLatin1Char('/')))
            layout.rootFolder = name;
    }
    // The library file is moved to this place: names from the torrent that would lead it out of
    // the folder leave no root folder, and the caller gives up.
    if (!staysInside(layout.rootFolder) || !staysInside(layout.videoPath))
        layout.rootFolder.reset();
    return layout;
}
