/*
 * Keeps one moment per row id, a repeat replacing the earlier one, and signals each store and each
 * actual removal.
 */
#include "Views/Downloads/SharedDownloadReminders.h"

SharedDownloadReminders::SharedDownloadReminders(QObject* parent)
    : QObject(parent)
{
}

void SharedDownloadReminders::putAway(const QString& rowID, const QDateTime& at)
{
    m_putAway.insert(rowID, at);
    Q_EMIT changed();
}

void SharedDownloadReminders::bringBack(const QString& rowID)
{
    if (m_putAway.remove(rowID))
        Q_EMIT changed();
}
