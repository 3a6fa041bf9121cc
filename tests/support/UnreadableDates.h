#pragma once

#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>

/// What a friend, or a backend without bounds, can put where a row of another account carries a
/// date: the moments PostgreSQL writes that no program reads, and a value of another type.
namespace UnreadableDates {

struct Case
{
    const char* name;
    QJsonValue value;
};

[[nodiscard]] inline QList<Case> all()
{
    return { { "infinity", QStringLiteral("infinity") }, { "minusInfinity", QStringLiteral("-infinity") },
        { "year10000", QStringLiteral("10000-01-01T00:00:00+00:00") },
        { "beforeChrist", QStringLiteral("0044-03-15T00:00:00+00:00 BC") }, { "malformed", 42 } };
}

} // namespace UnreadableDates
