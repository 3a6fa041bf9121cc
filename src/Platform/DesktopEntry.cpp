#include "Platform/DesktopEntry.h"

#include "Platform/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace DesktopEntry {

QString quotedExec(const QString& executable)
{
    QString escaped = executable;
    for (const char* special : { "\\", "\"", "`", "$" })
        escaped.replace(QLatin1String(special), QLatin1Char('\\') + QLatin1String(special));
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QByteArray forExecutable(const QByteArray& packaged, const QString& executable)
{
    QList<QByteArray> lines = packaged.split('\n');
    for (QByteArray& line : lines) {
        if (line.startsWith("Exec="))
            line = "Exec=" + quotedExec(executable).toUtf8() + " %u";
    }
    return lines.join('\n');
}

QString path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/applications/vimbo.desktop");
}

bool registerSchemeHandler(const QString& executable, const Runner& run)
{
    QFile packaged(QStringLiteral(":/packaging/vimbo.desktop"));
    if (!packaged.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = forExecutable(packaged.readAll(), executable);
    QFile current(path());
    if (current.open(QIODevice::ReadOnly) && current.readAll() == wanted)
        return false;
    current.close();
    QDir().mkpath(QFileInfo(path()).path());
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly) || file.write(wanted) != wanted.size() || !file.commit()) {
        qCWarning(lcShell).noquote() << "Entrée de bureau non écrite :" << path();
        return false;
    }
    qCInfo(lcShell).noquote() << "Entrée de bureau écrite :" << path();
    run(QStringLiteral("xdg-mime"),
        { QStringLiteral("default"), QStringLiteral("vimbo.desktop"), QStringLiteral("x-scheme-handler/vimbo") });
    return true;
}

} // namespace DesktopEntry
