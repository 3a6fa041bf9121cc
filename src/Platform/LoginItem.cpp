#include "LoginItem.h"

#include "LogCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The desktop entry format quotes arguments holding spaces and escapes '"', '`', '$' and '\'.
QString quotedExec(const QString& program)
{
    QString escaped = program;
    for (const QString& special :
        { QStringLiteral("\\"), QStringLiteral("\""), QStringLiteral("`"), QStringLiteral("$") })
        escaped.replace(special, QStringLiteral("\\") + special);
    return QStringLiteral("\"%1\"").arg(escaped);
}

bool writeEntry(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Vimbo\nExec=%1 --hidden\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(quotedExec(QCoreApplication::applicationFilePath()));
    file.write(entry.toUtf8());
    return file.commit();
}

} // namespace

QString LoginItem::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/vimbo.desktop");
}

bool LoginItem::isSet()
{
    return QFile::exists(entryPath());
}

bool LoginItem::set(bool enabled)
{
    const QString path = entryPath();
    const bool done = enabled ? writeEntry(path) : (!QFile::exists(path) || QFile::remove(path));
    if (!done)
        qCWarning(lcShell) << "Ouverture à la connexion :" << (enabled ? "inscription" : "retrait") << "impossible";
    return isSet();
}
