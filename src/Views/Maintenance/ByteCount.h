#pragma once

#include <QLocale>
#include <QString>

/// A byte count as the file manager shows it: decimal units, in French.
inline QString formatByteCount(qint64 bytes)
{
    return QLocale(QLocale::French, QLocale::France).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}
