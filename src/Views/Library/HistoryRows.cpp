/*
 * Formats one history event and its title into display-ready values, then serves them to the view
 * by role. Texts and the fraction are worked out once, when a row is made, so `data` only reads
 * fields. The list is replaced as a whole through `show`, which matches old rows to new ones by
 * event id.
 */
#include "Library/HistoryRows.h"

#include "Design/Format.h"
#include "Library/SectionTexts.h"

HistoryRowData HistoryRowData::of(const HistoryEntry& entry, const std::optional<LibraryItem>& item)
{
    HistoryRowData row;
    row.entryID = entry.id;
    // Without an item, `mediaID` and `posterURL` stay empty, and the empty id is what makes
    // `HistoryModel::open` do nothing. The event's own label, date and position are still filled
    // in.
    if (item) {
        row.mediaID = item->media.id;
        row.title = item->media.title;
        row.posterURL = item->media.posterURL.value_or(QString());
    } else {
        row.title = QStringLiteral("Titre supprimé");
    }
    row.eventLabel = SectionTexts::eventLabel(entry.event);
    row.episode = SectionTexts::historyEpisode(item, entry).value_or(QString());
    row.playedAt = Format::dayAndTime(entry.playedAt);
    row.position = SectionTexts::historyPosition(entry).value_or(QString());
    row.fraction = SectionTexts::historyFraction(entry);
    return row;
}

QVariant HistoryRows::data(const QModelIndex& index, int role) const
{
    const HistoryRowData* row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case EntryIDRole:
        return row->entryID;
    case MediaIDRole:
        return row->mediaID;
    case TitleRole:
        return row->title;
    case PosterURLRole:
        return row->posterURL;
    case EventLabelRole:
        return row->eventLabel;
    case EpisodeRole:
        return row->episode;
    case PlayedAtRole:
        return row->playedAt;
    case PositionRole:
        return row->position;
    case FractionRole:
        return row->fraction;
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryRows::roleNames() const
{
    static const QHash<int, QByteArray> names {
        { EntryIDRole, "entryID" },
        { MediaIDRole, "mediaID" },
        { TitleRole, "title" },
        { PosterURLRole, "posterURL" },
        { EventLabelRole, "eventLabel" },
        { EpisodeRole, "episode" },
        { PlayedAtRole, "playedAt" },
        { PositionRole, "position" },
        { FractionRole, "fraction" },
    };
    return names;
}

void HistoryRows::show(QList<HistoryRowData> rows)
{
    // Identity is the event id alone, not full equality: a row whose title was renamed still
    // counts as the same row.
    publishKeepingEnds(
        std::move(rows), [](const HistoryRowData& a, const HistoryRowData& b) { return a.entryID == b.entryID; });
}
