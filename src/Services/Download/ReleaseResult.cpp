/*
 * Reads what a release's name announces, its picture height and its French label, and brings
 * published values into range before they are kept. The label and French checks all derive from
 * the name on each call, so they follow any change to the title.
 */
#include "Services/Download/ReleaseResult.h"

#include "Services/Library/ReleaseLanguage.h"

#include <algorithm>
#include <limits>

int ReleaseResult::resolution() const
{
    struct Marker
    {
        QLatin1String text;
        int lines;
    };
    static const Marker markers[] = {
        { QLatin1String("2160p"), 2160 },
        { QLatin1String("4k"), 2160 },
        { QLatin1String("uhd"), 2160 },
        { QLatin1String("1080p"), 1080 },
        { QLatin1String("720p"), 720 },
        { QLatin1String("480p"), 480 },
        { QLatin1String("dvdrip"), 480 },
    };
    const QString name = title.toLower();
    // The first marker found wins, so the order of the table matters: a name with both "UHD" and
    // "1080p" gives 2160.
    for (const Marker& marker : markers) {
        if (name.contains(marker.text))
            return marker.lines;
    }
    return 0;
}

std::optional<QString> ReleaseResult::resolutionLabel() const
{
    // Each height in the marker table needs a case here, or it gets no label.
    switch (resolution()) {
    case 2160:
        return QStringLiteral("4K");
    case 1080:
        return QStringLiteral("1080p");
    case 720:
        return QStringLiteral("720p");
    case 480:
        return QStringLiteral("SD");
    default:
        return std::nullopt;
    }
}

bool ReleaseResult::isFrench() const
{
    return frenchLabel().has_value();
}

std::optional<QString> ReleaseResult::frenchLabelOf(const QString& name)
{
    return ReleaseLanguage::frenchLabel(name);
}

bool ReleaseResult::speaksFrench(const QString& label)
{
    return ReleaseLanguage::speaksFrench(label);
}

int ReleaseResult::bestSeeders(const QList<ReleaseResult>& releases)
{
    int best = 0;
    for (const ReleaseResult& release : releases)
        best = std::max(best, release.seeders.value_or(0));
    return best;
}

QString ReleaseResult::cutTitle(QString title)
{
    if (title.size() <= TitleLength)
        return title;
    // When the last unit kept would be the first half of a surrogate pair, the cut moves back to
    // 299 units so that the pair is dropped whole.
    const qsizetype kept = title.at(TitleLength - 1).isHighSurrogate() ? TitleLength - 1 : TitleLength;
    title.truncate(kept);
    while (!title.isEmpty() && title.back().isSpace())
        title.chop(1);
    title.squeeze();
    return title;
}

namespace SourceNumbers {

int count(qint64 value)
{
    // Clamping happens in 64 bits, before narrowing: 3,000,000,000 gives 2,147,483,647 instead of
    // wrapping.
    return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

qint64 size(qint64 value)
{
    return std::max<qint64>(value, 0);
}

} // namespace SourceNumbers
