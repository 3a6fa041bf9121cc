/*
 * Turns release results into rows of finished text and serves them to the view by role. rowFor()
 * does the formatting once, when a row is built, so data() only hands back stored fields. show()
 * then publishes a whole new list through the base class, matching old and new rows by release id.
 */
#include "Views/Downloads/ReleaseListModel.h"

#include "Design/Format.h"
#include "Views/Downloads/ReleasePickerRules.h"

QVariant ReleaseListModel::data(const QModelIndex& index, int role) const
{
    const ReleaseRowData* row = rowAt(index);
    // An index with no row gives an empty value, as does a role not handled below.
    if (!row)
        return {};
    switch (role) {
    case ReleaseIdRole:
        return row->id.toString(QUuid::WithoutBraces);
    // Views that ask for the standard display role get the title.
    case Qt::DisplayRole:
    case TitleRole:
        return row->title;
    case SizeTextRole:
        return row->sizeText;
    case SourceRole:
        return row->source;
    case DateTextRole:
        return row->dateText;
    case SeedersTextRole:
        return row->seedersText;
    case SeedersToneRole:
        return row->seedersTone;
    case ResolutionLabelRole:
        return row->resolutionLabel;
    case FrenchLabelRole:
        return row->frenchLabel;
    case IsTroubledRole:
        return row->isTroubled;
    case IsBestRole:
        return row->isBest;
    case IsPendingRole:
        return row->isPending;
    case ShareRefusalRole:
        return row->shareRefusal;
    }
    return {};
}

// These are the names QML delegates bind to. A new role needs an entry here, in the enum and in
// data(), or delegates cannot read it.
QHash<int, QByteArray> ReleaseListModel::roleNames() const
{
    return {
        { ReleaseIdRole, "releaseId" },
        { TitleRole, "title" },
        { SizeTextRole, "sizeText" },
        { SourceRole, "source" },
        { DateTextRole, "dateText" },
        { SeedersTextRole, "seedersText" },
        { SeedersToneRole, "seedersTone" },
        { ResolutionLabelRole, "resolutionLabel" },
        { FrenchLabelRole, "frenchLabel" },
        { IsTroubledRole, "isTroubled" },
        { IsBestRole, "isBest" },
        { IsPendingRole, "isPending" },
        { ShareRefusalRole, "shareRefusal" },
    };
}

// An unknown count is treated as 0, and a negative one gets the same tone. At the upper edge, 4 is
// still gold and 5 is fresh.
QString ReleaseListModel::seedersTone(const std::optional<int>& seeders)
{
    const int count = seeders.value_or(0);
    if (count <= 0)
        return QStringLiteral("tertiary");
    return count <= 4 ? QStringLiteral("gold") : QStringLiteral("fresh");
}

// The best, pending and troubled flags are decided by the caller, since one release alone cannot
// tell them. The time is passed in too, so a list can be dated from a single instant.
ReleaseRowData ReleaseListModel::rowFor(
    const ReleaseResult& release, bool isBest, bool isPending, bool isTroubled, const QDateTime& now)
{
    // Designated initializers must follow the order of the fields in ReleaseRowData. A count of 0
    // is written "0" and an unknown one as a dash, though both get the same tone.
    return ReleaseRowData {
        .id = release.id,
        .title = release.title,
        .source = release.source,
        .resolutionLabel = release.resolutionLabel().value_or(QString()),
        .frenchLabel = release.frenchLabel().value_or(QString()),
        .sizeText = ReleasePickerRules::sizeText(release.sizeBytes),
        .dateText = release.date ? Format::relative(release.date, now) : QString(),
        .seedersText = release.seeders ? QString::number(*release.seeders) : QStringLiteral("—"),
        .seedersTone = seedersTone(release.seeders),
        .isTroubled = isTroubled,
        .isBest = isBest,
        .isPending = isPending,
        .shareRefusal = ReleasePickerRules::shareRefusal(release),
    };
}

void ReleaseListModel::show(QList<ReleaseRowData> rows)
{
    // Read before publishing, as the old count is gone afterwards. Replacing five rows with five
    // others therefore sends no countChanged.
    const int before = count();
    // The id says which old row a new one continues, so it must stay the same for a release from
    // one call to the next.
    publishInPlace(std::move(rows), [](const ReleaseRowData& row) { return row.id; });
    if (count() != before)
        Q_EMIT countChanged();
}
