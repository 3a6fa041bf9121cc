#include "Platform/IcuDateFormat.h"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString unicode(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString qt(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

QString IcuDateFormat::format(
    const QDateTime& moment, QStringView skeleton, const QLocale& locale, const QTimeZone& zone)
{
    if (!moment.isValid())
        return {};
    const icu::Locale where(locale.name().toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> patterns(
        icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_FAILURE(status))
        return {};
    const icu::UnicodeString pattern = patterns->getBestPattern(unicode(skeleton), status);
    icu::SimpleDateFormat formatter(pattern, where, status);
    if (U_FAILURE(status))
        return {};
    const QByteArray zoneID = zone.isValid() ? zone.id() : QByteArrayLiteral("UTC");
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(unicode(QString::fromLatin1(zoneID))));
    icu::UnicodeString written;
    formatter.format(UDate(moment.toMSecsSinceEpoch()), written);
    return qt(written);
}
