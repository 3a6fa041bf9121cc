#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// `Format` in QML: the French texts of durations and dates. A missing value (null, undefined) gives
/// the empty text, except `relative`, which gives "—".
class QmlFormat : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Format)
    QML_SINGLETON

public:
    using QObject::QObject;

    /// "1:05", "1:02:05".
    Q_INVOKABLE static QString duration(double seconds);
    /// From whole minutes: "45 min", "2 h 15"; empty below one minute.
    Q_INVOKABLE static QString runtime(const QVariant& minutes);
    /// "moins d'une minute", "1 h 30 restantes".
    Q_INVOKABLE static QString remaining(double seconds);
    /// "il y a 3 jours", from now; "—" without a date.
    Q_INVOKABLE static QString relative(const QVariant& date);
    /// "5 mars 2024" from "2024-03-05…".
    Q_INVOKABLE static QString airDate(const QVariant& text);
    /// A date with its time.
    Q_INVOKABLE static QString dayAndTime(const QVariant& date);
};
