/*
 * Turns SQLite errors from opening or upgrading the library file into a DatabaseError, and that
 * value into the French sentence shown to the user. The three factories choose the kind, two of
 * them by mapping SQLite's code, and fill in path, cause and version. description() then picks its
 * wording from the kind and inserts those fields.
 */
#include "Persistence/DatabaseError.h"

#include <sqlite3.h>

namespace {

DatabaseError::Kind databaseErrorKindOf(int code)
{
    // SQLite's extended codes keep the primary code in their low byte, so the mask lets one case
    // cover a whole family: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff gives 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DatabaseError::Kind::damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DatabaseError::Kind::busy;
    case SQLITE_FULL:
        return DatabaseError::Kind::diskFull;
    default:
        return DatabaseError::Kind::unreadable;
    }
}

} // namespace

DatabaseError DatabaseError::opening(const QString& path, const SQLiteError& cause)
{
    return { databaseErrorKindOf(cause.code), path, cause, 0 };
}

DatabaseError DatabaseError::migrating(const QString& path, int version, const SQLiteError& cause)
{
    // A full disk is worth saying as such: the user can act on it.
    const Kind kind = databaseErrorKindOf(cause.code) == Kind::diskFull ? Kind::diskFull : Kind::migration;
    return { kind, path, cause, version };
}

DatabaseError DatabaseError::tooNew(const QString& path, int version)
{
    // SQLite reported nothing here, so the cause is made by hand: code 0, a message naming the
    // schema, and no statement.
    return { Kind::newer, path,
        SQLiteError { 0, QStringLiteral("schéma v%1 inconnu de cette version").arg(version), std::nullopt }, version };
}

QString DatabaseError::description() const
{
    const QString untouched = QStringLiteral(" Vos données sont intactes : rien n'a été effacé.");
    switch (kind) {
    case Kind::folder:
        return QStringLiteral("Le dossier de la bibliothèque ne peut pas être créé (« %1 ») : %2.")
            .arg(path, cause.message);
    case Kind::unreadable:
        return QStringLiteral("La bibliothèque « %1 » ne peut pas être ouverte : %2.").arg(path, cause.message);
    case Kind::damaged:
        return QStringLiteral("La bibliothèque « %1 » est endommagée ou n'est pas une base Vimbo.").arg(path)
            + untouched;
    case Kind::busy:
        return QStringLiteral("La bibliothèque « %1 » est verrouillée par un autre programme : fermez l'autre "
                              "fenêtre de Vimbo puis relancez.")
            .arg(path);
    case Kind::diskFull:
        return QStringLiteral("Le disque est plein : la bibliothèque « %1 » ne peut pas être ouverte. Libérez de "
                              "la place puis relancez Vimbo.")
                   .arg(path)
            + untouched;
    case Kind::migration:
        return QStringLiteral("La bibliothèque « %1 » n'a pas pu être mise à jour (version %2) : %3.")
                   .arg(path)
                   .arg(version)
                   .arg(cause.message)
            + untouched;
    case Kind::newer:
        return QStringLiteral("La bibliothèque « %1 » a été écrite par une version plus récente de Vimbo (schéma "
                              "%2) : mettez Vimbo à jour pour l'ouvrir.")
                   .arg(path)
                   .arg(version)
            + untouched;
    }
    // The switch has no default, so a compiler can warn about a Kind without a sentence; a value
    // outside the enum ends up here.
    return cause.description();
}
