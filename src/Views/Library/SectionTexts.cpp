/*
 * Words the subtitles and history rows of the library sections and cuts the recently added titles
 * into age groups. Counted texts are built on countLine(), which gives each word its plural;
 * ageGroups() sorts items into groups by the instants AgeBounds computes. The present moment is
 * passed in where a text or group depends on it, so a caller can use the same one throughout.
 */
#include "Library/SectionTexts.h"

#include "Design/Format.h"
#include "Models/FrenchCount.h"

#include <algorithm>
#include <array>

namespace SectionTexts {

namespace {

// The leading space belongs to the word, because countLine() joins without a separator.
const QString Titre = QStringLiteral(" titre");
// Below this a stored duration is a placeholder, not a length.
constexpr double SectionTextsKnownDurationAbove = 1; // seconds

/// The whole days since a title's addition, a day counting once the same clock time comes round
/// again, choose its age group: under 1, under 7, up to 30, then older. A title added at or before
/// that clock time N days ago is N days old, so the groups' bounds are three instants found once
/// and a title costs integer comparisons, not a time zone's conversion each.
class AgeBounds
{
public:
    explicit AgeBounds(const QDateTime& now)
    {
        // addDays on a local time keeps the clock time, even across a daylight saving change, when
        // a day lasts 23 or 25 hours.
        const QDateTime local = now.toLocalTime();
        for (size_t index = 0; index < m_bounds.size(); ++index)
            m_bounds[index] = local.addDays(-DaysAgo[index]).toMSecsSinceEpoch();
    }

    [[nodiscard]] qsizetype groupOf(const QDateTime& addedAt) const
    {
        // A title without a valid date of addition joins the newest group.
        if (!addedAt.isValid())
            return 0;
        const qint64 added = addedAt.toMSecsSinceEpoch();
        qsizetype group = 0;
        // The bounds run from newest to oldest, so the loop stops at the first one the title is
        // younger than. At 15:00, a title added yesterday at 16:00 passes none and is in group 0;
        // one added yesterday at 14:00 passes the first and is in group 1.
        while (group < qsizetype(m_bounds.size()) && added <= m_bounds[size_t(group)])
            ++group;
        return group;
    }

private:
    // With 31, a title 30 days old is still in the third group. Three bounds make four groups, as
    // many as ageGroupTitles() names.
    static constexpr std::array<int, 3> DaysAgo { 1, 7, 31 };
    std::array<qint64, 3> m_bounds {};
};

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
    return { QStringLiteral("Aujourd'hui"), QStringLiteral("Cette semaine"), QStringLiteral("Ce mois‑ci"),
        QStringLiteral("Plus ancien") };
}

QList<AgeGroup> ageGroups(const QList<LibraryItem>& newestFirst, const QDateTime& now)
{
    QList<AgeGroup> groups;
    // Every group exists while items are handed out, because groupOf() gives a position in the
    // full list; removing empty ones earlier would shift it.
    for (const QString& title : ageGroupTitles())
        groups.append({ title, {} });
    // Without a valid moment no age can be measured, so the first group takes the whole list.
    if (!now.isValid()) {
        groups.first().items = newestFirst;
    } else {
        const AgeBounds bounds(now);
        for (const LibraryItem& item : newestFirst)
            groups[bounds.groupOf(item.media.addedAt)].items.append(item);
    }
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
    // The closing words stay outside countLine() because they take no plural "s".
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
    // The episode title only follows a code; a file without a code gives none, even when it has a
    // title.
    if (code && file->episodeTitle)
        *code += QStringLiteral(" · ") + *file->episodeTitle;
    return code;
}

std::optional<QString> historyPosition(const HistoryEntry& entry)
{
    // A duration of exactly 1 is still unknown, and the negated test refuses NaN too.
    if (!(entry.duration > SectionTextsKnownDurationAbove))
        return std::nullopt;
    return Format::duration(entry.position) + QStringLiteral(" / ") + Format::duration(entry.duration);
}

double historyFraction(const HistoryEntry& entry)
{
    // The lower limit of 1 prevents a division by zero. The result is not capped: position 50 in a
    // duration of 40 gives 1.25.
    return entry.position / std::max(entry.duration, 1.0);
}

} // namespace SectionTexts
