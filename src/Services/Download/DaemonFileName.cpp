/*
 * Applies the daemon's cleaning in steps whose order matters: characters are replaced first,
 * device names are looked for next, and the ends are trimmed last.
 */
#include "Services/Download/DaemonFileName.h"

#include <QStringList>

namespace {

bool isReplaced(QChar c)
{
    static const QString refused = QStringLiteral("<>:\"/\\|?*");
    return c.unicode() < 0x20 || refused.contains(c);
}

// The device names are matched on the stem before the first point, spaces and all: "CON " is no
// device to the daemon, and only loses its space afterwards.
bool isDeviceName(const QString& stem)
{
    static const QStringList devices = [] {
        QStringList names { QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
            QStringLiteral("NUL") };
        for (char digit = '1'; digit <= '9'; ++digit) {
            names << QStringLiteral("COM") + QLatin1Char(digit);
            names << QStringLiteral("LPT") + QLatin1Char(digit);
        }
        return names;
    }();
    return devices.contains(stem, Qt::CaseInsensitive);
}

} // namespace

namespace DaemonFileName {

std::optional<QString> onDisk(const QString& reported)
{
    if (reported.contains(QChar(0)))
        return std::nullopt;
    QString name = reported;
    // Each character is replaced by exactly one, so the length does not change: "a/b:c" becomes
    // "a_b_c".
    for (QChar& c : name) {
        if (isReplaced(c))
            c = QLatin1Char('_');
    }
    // For "com1.txt" the stem ends at 4 and the result is "com1_.txt"; without a point the whole
    // name is the stem, so "NUL" becomes "NUL_".
    const qsizetype stemEnd = name.indexOf(QLatin1Char('.'));
    const qsizetype stemLength = stemEnd < 0 ? name.size() : stemEnd;
    if (isDeviceName(name.left(stemLength)))
        name.insert(stemLength, QLatin1Char('_'));
    qsizetype first = 0;
    while (first < name.size() && name[first] == QLatin1Char(' '))
        ++first;
    // Only spaces go at the front, so ".film" keeps its point, while "film. ." becomes "film" and
    // "..." leaves nothing.
    qsizetype end = name.size();
    while (end > first && (name[end - 1] == QLatin1Char(' ') || name[end - 1] == QLatin1Char('.')))
        --end;
    if (end == first)
        return std::nullopt;
    return name.mid(first, end - first);
}

} // namespace DaemonFileName
