/*
 * Saves the shared settings as JSON, replacing an earlier file.
 */
#include "OfflineDaemon.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace OfflineDaemon {

bool writeSettings(const QString& folder)
{
    // A folder that could not be made shows up as the file failing to open.
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/settings.json"));
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(settings()).toJson()) > 0;
}

} // namespace OfflineDaemon
