#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The shared-download reminders the user put away during this run, by row id, with when: the
/// banner puts them away, the downloads screen brings them back, and both follow `changed`. One per
/// QML engine.
class SharedDownloadReminders : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SharedDownloadReminders(QObject* parent = nullptr);

    /// When each reminder was put away, by row id.
    [[nodiscard]] const QHash<QString, QDateTime>& putAway() const { return m_putAway; }
    void putAway(const QString& rowID, const QDateTime& at);
    Q_INVOKABLE void bringBack(const QString& rowID);

Q_SIGNALS:
    void changed();

private:
    QHash<QString, QDateTime> m_putAway;
};
