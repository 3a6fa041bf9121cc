/*
 * Reduces the strict reader's many error kinds to three and words each as a French message naming
 * the key, or the value as a whole when the key is empty.
 */
#include "Models/JsonError.h"

#include "Models/StrictJson.h"

QString JsonError::description() const
{
    const QString where = key.isEmpty() ? QStringLiteral("la valeur") : QStringLiteral("« %1 »").arg(key);
    switch (kind) {
    case Kind::missingKey:
        return QStringLiteral("Donnée JSON incomplète : %1 manque.").arg(where);
    case Kind::wrongType:
        return QStringLiteral("Donnée JSON invalide : %1 n’a pas le type attendu.").arg(where);
    case Kind::unknownValue:
        // Both texts go in with one call, so a "%2" inside the offending value is shown as it is,
        // not replaced.
        return QStringLiteral("Donnée JSON invalide : « %1 » n’est pas une valeur connue pour %2.").arg(value, where);
    }
    return {};
}

JsonError JsonError::from(const StrictJson::Error& error)
{
    using Strict = StrictJson::Error::Kind;
    switch (error.kind) {
    case Strict::missingKey:
    // A null where a value is needed is reported like an absent key.
    case Strict::nullValue:
        return JsonError{Kind::missingKey, error.path};
    case Strict::unknownValue:
    case Strict::unreadableDate:
        return JsonError{Kind::unknownValue, error.path, error.value};
    case Strict::invalidJson:
    case Strict::wrongType:
    case Strict::notWholeNumber:
    case Strict::overBudget: // library records are read without a budget
        break;
    }
    // These kinds carry only the path, as their message quotes no value.
    return JsonError{Kind::wrongType, error.path};
}
