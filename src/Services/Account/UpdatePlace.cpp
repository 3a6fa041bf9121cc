/*
 * Works out the path of the running program, its desktop entry and the reason, if there is one,
 * why it may not replace itself. The build tree is tested before the other conditions, so a build
 * kept under the home folder gets the source text.
 */
#include "Services/Account/UpdatePlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {

bool insideBuildTree(const QString& program)
{
    // Climbs from the program's folder to the root, the starting folder included.
    QDir folder = QFileInfo(program).absoluteDir();
    do {
        if (QFileInfo::exists(folder.filePath(QStringLiteral("CMakeCache.txt"))))
            return true;
    } while (folder.cdUp());
    return false;
}

bool under(const QString& path, const QString& folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // The added slash stops a mere shared prefix: /home/annex/vimbo is not under /home/ann. A
    // missing folder has an empty canonical path and contains nothing.
    return !canonicalFolder.isEmpty() && path.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

UpdatePlace UpdatePlace::of(const QString& program, const QString& home, bool hasKey)
{
    UpdatePlace place;
    const QFileInfo info(program);
    place.program = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QString entry = info.absoluteDir().filePath(QStringLiteral("../share/applications/vimbo.desktop"));
    if (QFileInfo(entry).isFile())
        place.desktopEntry = QFileInfo(entry).canonicalFilePath();
    const QByteArray folder = QFile::encodeName(QFileInfo(place.program).absolutePath());
    if (insideBuildTree(place.program))
        place.refusal = SourceBuildText;
    else if (!hasKey || !under(place.program, home) || ::access(folder.constData(), W_OK) != 0)
        place.refusal = ForeignText;
    return place;
}
