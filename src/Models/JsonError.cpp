#include "Models/JsonError.h"

QString JsonError::description() const
{
    const QString where = key.isEmpty() ? QStringLiteral("la valeur") : QStringLiteral("« %1 »").arg(key);
    switch (kind) {
    case Kind::missingKey:
        return QStringLiteral("Donnée JSON incomplète : %1 manque.").arg(where);
    case Kind::wrongType:
        return QStringLiteral("Donnée JSON invalide : %1 n’a pas le type attendu.").arg(where);
    case Kind::unknownValue:
        return QStringLiteral("Donnée JSON invalide : « %1 » n’est pas une valeur connue pour %2.").arg(value, where);
    }
    return {};
}
