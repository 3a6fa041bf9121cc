/*
 * Adapts the packaged desktop entry to a given executable and installs it for the user.
 * registerSchemeHandler drives the rest: the path is quoted, put into the packaged text, and the
 * result compared with the file on disk. Only a successful write leads on to xdg-mime.
 */
#include "Platform/DesktopEntry.h"

#include "Platform/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace DesktopEntry {

std::optional<QString> quotedExec(const QString& executable)
{
    if (executable.contains(QLatin1Char('\n')) || executable.contains(QLatin1Char('\r')))
        return std::nullopt;
    QString escaped = executable;
    // The backslash comes first: handled later, it would also double the backslashes just put
    // before the other three characters.
    for (const char* special : { "\\", "\"", "`", "$" })
        escaped.replace(QLatin1String(special), QLatin1Char('\\') + QLatin1String(special));
    // Works on the output of the loop: a$b is a\$b by now and becomes a\\$b, while a single
    // backslash in the path ends as four.
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    escaped.replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

std::optional<QByteArray> forExecutable(const QByteArray& packaged, const QString& executable)
{
    const std::optional<QString> quoted = quotedExec(executable);
    if (!quoted)
        return std::nullopt;
    QList<QByteArray> lines = packaged.split('\n');
    for (QByteArray& line : lines) {
        // %u stays outside the quotes and is not doubled, so it remains the field code that
        // receives the link.
        if (line.startsWith("Exec="))
            line = "Exec=" + quoted->toUtf8() + " %u";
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
    const std::optional<QByteArray> entry = forExecutable(packaged.readAll(), executable);
    if (!entry) {
        qCWarning(lcShell).noquote()
            << "Entrée de bureau non écrite : le chemin du programme contient un saut de ligne.";
        return false;
    }
    const QByteArray& wanted = *entry;
    QFile current(path());
    // An identical entry ends here with false, so xdg-mime is not run again.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == wanted)
        return false;
    current.close();
    QDir().mkpath(QFileInfo(path()).path());
    QSaveFile file(path());
    // The old entry is replaced only at commit, so a failed write leaves it as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(wanted) != wanted.size() || !file.commit()) {
        qCWarning(lcShell).noquote() << "Entrée de bureau non écrite :" << path();
        return false;
    }
    qCInfo(lcShell).noquote() << "Entrée de bureau écrite :" << path();
    run(QStringLiteral("xdg-mime"),
        { QStringLiteral("default"), QStringLiteral("vimbo.desktop"), QStringLiteral("x-scheme-handler/vimbo") });
    return true;
}

} // namespace DesktopEntry
