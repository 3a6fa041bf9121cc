#include "Services/Library/ReleaseLanguage.h"

#include "Services/Library/FilenameParser.h"

#include <QHash>
#include <QMutex>

namespace ReleaseLanguage {

namespace {

struct LanguageMarker
{
    QLatin1String word;
    QLatin1String label;
};

// The first marker the name holds names it, whatever their order in the name: a "TRUEFRENCH"
// beside a "MULTi" is what the French track is.
constexpr LanguageMarker LanguageMarkers[] = {
    { QLatin1String("truefrench"), QLatin1String("VFF") },
    { QLatin1String("multi"), QLatin1String("Multi") },
    { QLatin1String("vostfr"), QLatin1String("VOSTFR") },
    { QLatin1String("subfrench"), QLatin1String("VOSTFR") },
    { QLatin1String("french"), QLatin1String("VF") },
    { QLatin1String("vff"), QLatin1String("VFF") },
    { QLatin1String("vfq"), QLatin1String("VFQ") },
    { QLatin1String("vf2"), QLatin1String("VF2") },
    { QLatin1String("vf"), QLatin1String("VF") },
};

// Every marker holds one of these: a name without any is read no further.
bool mayAnnounceFrench(QStringView name)
{
    return name.contains(u"vf", Qt::CaseInsensitive) || name.contains(u"french", Qt::CaseInsensitive)
        || name.contains(u"multi", Qt::CaseInsensitive) || name.contains(u"vostfr", Qt::CaseInsensitive);
}

std::optional<QString> labelOfWords(const QStringList& words)
{
    for (const LanguageMarker& marker : LanguageMarkers) {
        if (words.contains(marker.word))
            return QString(marker.label);
    }
    return std::nullopt;
}

// The same names are read again and again (each ranking of a list that grows with every source's
// answer, each pass of the picker's filter), and reading one costs tens of microseconds: the
// readings of the latest names are kept.
constexpr qsizetype KeptReadings = 4096;

} // namespace

std::optional<QString> frenchLabel(QStringView name)
{
    if (!mayAnnounceFrench(name))
        return std::nullopt;
    static QMutex lock;
    static QHash<QString, std::optional<QString>> readings;
    const QString key = name.toString();
    {
        QMutexLocker guard(&lock);
        if (const auto known = readings.constFind(key); known != readings.cend())
            return *known;
    }
    std::optional<QString> label = labelOfWords(FilenameParser::releaseWords(name));
    QMutexLocker guard(&lock);
    if (readings.size() >= KeptReadings)
        readings.clear();
    readings.insert(key, label);
    return label;
}

bool speaksFrench(const QString& label)
{
    return label != QLatin1String("VOSTFR");
}

bool hasFrenchAudio(QStringView name)
{
    const std::optional<QString> label = frenchLabel(name);
    return label && speaksFrench(*label);
}

} // namespace ReleaseLanguage
