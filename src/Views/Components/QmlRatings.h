#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// `Ratings` in QML: what the rating views show. A title's ratings come as an object with the
/// fields of its record (imdbRating, imdbVotes, rottenTomatoes, tmdbRating, tmdbVotes, metascore),
/// a missing or null field meaning no rating.
class QmlRatings : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Ratings)
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The pills of the title: { label, value, detail (empty when none), tint (the name of a `Theme`
    /// colour: gold, fresh, rotten, accent or accentSoft) }.
    Q_INVOKABLE static QVariantList pills(const QVariantMap& media, bool compact);
    /// "star.fill", "star.leadinghalf.filled" or "star" for star 1 to 5.
    Q_INVOKABLE static QString starSymbol(int star, int displayed);
    Q_INVOKABLE static bool starLit(int star, int displayed);
    /// "3.5" for 7 half stars.
    Q_INVOKABLE static QString outOfFive(int halfStars);
};
