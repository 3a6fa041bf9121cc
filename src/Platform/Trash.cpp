#include "Platform/Trash.h"

#include "Platform/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Qt 6.4, finding no Trash it can use (a file where the Trash folder should be, a data folder it
// cannot write), moves the entry into "files" under the working folder and says it succeeded,
// naming a relative path: the entry goes back where it was, and what Qt made there goes.
void putBack(const QString& path, const QString& misplaced)
{
    const QFileInfo moved(QDir::current().absoluteFilePath(misplaced));
    QDir root = moved.absoluteDir();
    root.cdUp();
    if (!QDir().rename(moved.absoluteFilePath(), path)) {
        qCWarning(lcLibrary).noquote() << QStringLiteral("Corbeille introuvable : « %1 » est resté dans « %2 »")
                                              .arg(QFileInfo(path).fileName(), moved.absoluteFilePath());
        return;
    }
    QFile::remove(root.filePath(QStringLiteral("info/") + moved.fileName() + QStringLiteral(".trashinfo")));
    // Only if empty: the user's own folders of these names keep what they hold.
    root.rmdir(QStringLiteral("files"));
    root.rmdir(QStringLiteral("info"));
    qCWarning(lcLibrary).noquote()
        << QStringLiteral("Corbeille introuvable : « %1 » n'a pas été déplacé").arg(QFileInfo(path).fileName());
}

} // namespace

bool Trash::moveToTrash(const QString& path)
{
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return false;
    if (QDir::isAbsolutePath(inTrash))
        return true;
    putBack(path, inTrash);
    return false;
}
