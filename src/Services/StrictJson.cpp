#include "Services/StrictJson.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace StrictJson {

QString Error::description() const
{
    const QString where = path.isEmpty() ? QStringLiteral("la réponse") : QStringLiteral("« %1 »").arg(path);
    switch (kind) {
    case Kind::invalidJson:
        return QStringLiteral("la réponse n'est pas un document JSON lisible");
    case Kind::missingKey:
        return QStringLiteral("clé %1 absente").arg(where);
    case Kind::nullValue:
        return QStringLiteral("valeur nulle pour %1").arg(where);
    case Kind::wrongType:
        return QStringLiteral("type inattendu pour %1").arg(where);
    case Kind::notWholeNumber:
        return QStringLiteral("nombre entier attendu pour %1").arg(where);
    }
    return {};
}

void failWrongType(std::optional<Error>& error)
{
    error = Error{Error::Kind::wrongType, {}};
}

void placeAtIndex(std::optional<Error>& error, qsizetype index)
{
    const QString segment = QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
    if (error->path.isEmpty() || error->path.startsWith(QLatin1Char('[')))
        error->path.prepend(segment);
    else
        error->path.prepend(segment + QLatin1Char('.'));
}

void FieldReader::placeUnder(QLatin1StringView key)
{
    QString& path = m_error->path;
    if (path.isEmpty())
        path = key;
    else if (path.startsWith(QLatin1Char('[')))
        path.prepend(key);
    else
        path.prepend(key + QLatin1Char('.'));
}

bool read(const QJsonValue& value, qint64& out, std::optional<Error>& error)
{
    if (!value.isDouble()) {
        failWrongType(error);
        return false;
    }
    // toInteger gives its default (0) for a fraction or a number beyond 64 bits; a true zero is
    // told apart by its double value.
    out = value.toInteger(0);
    if (out == 0 && value.toDouble() != 0.0) {
        error = Error{Error::Kind::notWholeNumber, {}};
        return false;
    }
    return true;
}

bool read(const QJsonValue& value, double& out, std::optional<Error>& error)
{
    if (!value.isDouble()) {
        failWrongType(error);
        return false;
    }
    out = value.toDouble();
    return true;
}

bool read(const QJsonValue& value, bool& out, std::optional<Error>& error)
{
    if (!value.isBool()) {
        failWrongType(error);
        return false;
    }
    out = value.toBool();
    return true;
}

bool read(const QJsonValue& value, QString& out, std::optional<Error>& error)
{
    if (!value.isString()) {
        failWrongType(error);
        return false;
    }
    out = value.toString();
    return true;
}

Result<QJsonObject, Error> parseObject(const QByteArray& bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Error{Error::Kind::invalidJson, {}};
    if (!document.isObject())
        return Error{Error::Kind::wrongType, {}};
    return document.object();
}

} // namespace StrictJson
