/*
 * Opens the library database at its normal path and, when that fails, tries a fallback file in a
 * private folder. A fallback is returned together with the text of the first failure, so the
 * caller can tell it from a normal opening. When nothing opens, the error joins that text with the
 * reason of each refusal.
 */
#include "App/LibraryDatabaseOpening.h"

#include "Platform/LogCategories.h"
#include "Platform/PrivateFolder.h"

#include <QUuid>

namespace {

using Opening = Result<std::unique_ptr<VimboDatabase>, QString>;

Opening openFallback(const QString& path, Clock& clock)
{
    // Tested before opening, so that a link is refused without its target being opened.
    if (PrivateFolder::isSymbolicLink(path))
        return QStringLiteral("« %1 » est un lien symbolique : refusé").arg(path);
    auto opened = VimboDatabase::open(path, clock);
    if (!opened)
        return QStringLiteral("« %1 » : %2").arg(path, opened.error().description());
    return std::move(*opened);
}

QString newFallbackName()
{
    return QStringLiteral("/vimbo-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QStringLiteral(".sqlite");
}

} // namespace

Result<OpenedLibraryDatabase, QString> openLibraryDatabase(
    const QString& normalPath, const QString& privateFolder, Clock& clock)
{
    auto normal = VimboDatabase::open(normalPath, clock);
    if (normal)
        return OpenedLibraryDatabase { std::move(*normal), std::nullopt };
    const QString failure = QStringLiteral("Impossible d'ouvrir la base de données (") + normalPath
        + QStringLiteral(") : ") + normal.error().description();
    qCWarning(lcDatabase).noquote() << failure;

    QStringList refusals;
    // Without the folder no fallback is tried, and its error is the only refusal reported.
    if (const Result<Done, QString> folder = PrivateFolder::ensure(privateFolder); !folder) {
        refusals.append(folder.error());
    } else {
        // The fixed name comes first so that a later run finds the same fallback again. The second
        // name is random, hence a new file, and is tried only when the first cannot be opened.
        for (const QString& name : { QStringLiteral("/vimbo-fallback.sqlite"), newFallbackName() }) {
            Opening fallback = openFallback(privateFolder + name, clock);
            if (fallback) {
                qCWarning(lcDatabase).noquote() << "Base de secours :" << (privateFolder + name);
                return OpenedLibraryDatabase { std::move(fallback).value(), failure };
            }
            refusals.append(fallback.error());
        }
    }
    return failure + QStringLiteral("\nAucune base de secours n'a pu être ouverte : ")
        + refusals.join(QStringLiteral(" ; "));
}
