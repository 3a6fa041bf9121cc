#include "App/AppVersion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QLocale>

namespace {

// A component's numeric characters, in order; 0 when none, or when they are not all ASCII digits
// or do not fit in 64 bits.
qint64 componentValue(QStringView component)
{
    QString digits;
    for (const QChar character : component) {
        if (character.isNumber())
            digits.append(character);
    }
    bool ascii = true;
    for (const QChar digit : std::as_const(digits))
        ascii = ascii && digit >= u'0' && digit <= u'9';
    bool ok = false;
    const qint64 value = ascii ? digits.toLongLong(&ok) : 0;
    return ok ? value : 0;
}

QList<qint64> components(QStringView version)
{
    QList<qint64> values;
    for (const QStringView part : version.split(u'.', Qt::SkipEmptyParts))
        values.append(componentValue(part));
    return values;
}

} // namespace

// scripts/release finds this marker in the program file and writes the publisher's key after it in
// the copy it packs, so that a release is the very program the tests ran, not a second build. A key
// given to the build fills the slot from the start. External and writable, so that the compiler
// reads the slot rather than folding the build's value in.
#define VIMBO_RELEASE_KEY_MARKER "VIMBO-RELEASE-KEY:"
[[gnu::used]] char vimboReleaseKeySlot[AppVersion::ReleaseKeySlotSize]
    = VIMBO_RELEASE_KEY_MARKER VIMBO_RELEASE_PUBLIC_KEY;
static_assert(sizeof(VIMBO_RELEASE_KEY_MARKER VIMBO_RELEASE_PUBLIC_KEY) < AppVersion::ReleaseKeySlotSize,
    "the release key does not fit its slot");

namespace AppVersion {

QString betaLabel()
{
    return QStringLiteral("Bêta 1.05");
}

QString number()
{
    const QString recorded = QStringLiteral(VIMBO_VERSION);
    return recorded.isEmpty() ? QStringLiteral("0.0.0") : recorded;
}

QByteArray releasePublicKey()
{
    constexpr qsizetype markerSize = sizeof(VIMBO_RELEASE_KEY_MARKER) - 1;
    const char* const key = vimboReleaseKeySlot + markerSize;
    return QByteArray(key, qsizetype(qstrnlen(key, ReleaseKeySlotSize - markerSize)));
}

QDateTime buildDate(const QString& executable)
{
    const QString path
        = executable.isEmpty() && QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : executable;
    const QFileInfo file(path);
    const QDateTime modified = path.isEmpty() ? QDateTime() : file.lastModified();
    return modified.isValid() ? modified : QDateTime::currentDateTime();
}

QString buildDateText(const QString& executable)
{
    return QLocale(QLocale::French, QLocale::France)
        .toString(buildDate(executable).toLocalTime(), QStringLiteral("d MMMM yyyy"));
}

bool isNewer(QStringView version, QStringView other)
{
    const QList<qint64> mine = components(version);
    const QList<qint64> theirs = components(other);
    for (qsizetype index = 0; index < std::max(mine.size(), theirs.size()); ++index) {
        const qint64 a = mine.value(index, 0);
        const qint64 b = theirs.value(index, 0);
        if (a != b)
            return a > b;
    }
    return false;
}

} // namespace AppVersion
