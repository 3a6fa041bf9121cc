#include "Library/SectionTexts.h"

#include "Design/Format.h"
#include "Models/FrenchCount.h"

#include <algorithm>

namespace SectionTexts {

namespace {

const QString Titre = QStringLiteral(" titre");
// Below this a stored duration is a placeholder, not a length.
constexpr double SectionTextsKnownDurationAbove = 1; // seconds

/// Whole days from `from` to `to`, a day counting once the same clock time comes round again.
qint64 wholeDays(const QDateTime& from, const QDateTime& to)
{
    const QDateTime localFrom = from.toLocalTime();
    const QDateTime localTo = to.toLocalTime();
    qint64 days = localFrom.date().daysTo(localTo.date());
    if (days > 0 && localTo.time() < localFrom.time())
        --days;
    else if (days < 0 && localTo.time() > localFrom.time())
        ++days;
    return days;
}

int ageGroupIndex(const QDateTime& addedAt, const QDateTime& now)
{
    if (!addedAt.isValid() || !now.isValid())
        return 0;
    const qint64 days = wholeDays(addedAt, now);
    if (days < 1)
        return 0;
    if (days < 7)
        return 1;
    return days <= 30 ? 2 : 3;
}

} // namespace

QString countLine(qint64 count, const QStringList& words)
{
    QString line = QString::number(count);
    for (const QString& word : words)
        line += word + FrenchCount::pluralS(count);
    return line;
}

QStringList ageGroupTitles()
{
    return { QStringLiteral("Aujourd'hui"), QStringLiteral("Cette semaine"), QStringLiteral("Ce mois-ci"),
        QStringLiteral("Plus ancien") };
}

QList<AgeGroup> ageGroups(const QList<LibraryItem>& newestFirst, const QDateTime& now)
{
    QList<AgeGroup> groups;
    for (const QString& title : ageGroupTitles())
        groups.append({ title, {} });
    for (const LibraryItem& item : newestFirst)
        groups[ageGroupIndex(item.media.addedAt, now)].items.append(item);
    groups.removeIf([](const AgeGroup& group) { return group.items.isEmpty(); });
    return groups;
}

std::optional<QString> continueSubtitle(qint64 count)
{
    if (count < 1)
        return std::nullopt;
    return countLine(count, { Titre, QStringLiteral(" commencé") });
}

std::optional<QString> lastScanSubtitle(const std::optional<QDateTime>& lastScan, const QDateTime& now)
{
    if (!lastScan)
        return std::nullopt;
    return QStringLiteral("Dernière analyse ") + Format::relative(lastScan, now);
}

std::optional<QString> favoritesSubtitle(qint64 shown)
{
    if (shown < 1)
        return std::nullopt;
    return countLine(shown, { Titre });
}

QString wishlistSubtitle(qint64 count)
{
    return countLine(count, { Titre }) + QStringLiteral(" mis de côté");
}

QString historyCount(qint64 count)
{
    return countLine(count, { QStringLiteral(" événement"), QStringLiteral(" enregistré") });
}

QString collectionSubtitle(qint64 count, const QDateTime& createdAt, const QDateTime& now)
{
    return countLine(count, { Titre }) + QStringLiteral(" · créée ") + Format::relative(createdAt, now);
}

QString eventLabel(HistoryEvent event)
{
    switch (event) {
    case HistoryEvent::started:
        return QStringLiteral("Lecture démarrée");
    case HistoryEvent::progress:
        return QStringLiteral("Progression");
    case HistoryEvent::finished:
        return QStringLiteral("Terminé");
    }
    return {};
}

std::optional<QString> historyEpisode(const std::optional<LibraryItem>& item, const HistoryEntry& entry)
{
    if (!item || !entry.fileID)
        return std::nullopt;
    const auto file = std::find_if(item->files.begin(), item->files.end(),
        [&entry](const VideoFile& candidate) { return candidate.id == *entry.fileID; });
    if (file == item->files.end())
        return std::nullopt;
    auto code = file->episodeCode();
    if (code && file->episodeTitle)
        *code += QStringLiteral(" · ") + *file->episodeTitle;
    return code;
}

std::optional<QString> historyPosition(const HistoryEntry& entry)
{
    if (!(entry.duration > SectionTextsKnownDurationAbove))
        return std::nullopt;
    return Format::duration(entry.position) + QStringLiteral(" / ") + Format::duration(entry.duration);
}

double historyFraction(const HistoryEntry& entry)
{
    return entry.position / std::max(entry.duration, 1.0);
}

} // namespace SectionTexts
