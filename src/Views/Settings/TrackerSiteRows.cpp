/*
 * Serves the tracker sites to QML as rows, each site joined with the state of its test. show()
 * builds a complete new list, matching running tests and verdicts to sites by id, and hands it to
 * publish(); data() then reads one field of a row per role.
 */
#include "TrackerSiteRows.h"

QVariant TrackerSiteRows::data(const QModelIndex& index, int role) const
{
    const TrackerSiteRow* row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case IdRole:
        return row->site.id;
    case NameRole:
        return row->site.name;
    case BaseUrlRole:
        return row->site.baseURL;
    case IsEnabledRole:
        return row->site.isEnabled;
    case ProbingRole:
        return row->probing;
    case VerdictKindRole:
        return row->verdictKind;
    case VerdictSummaryRole:
        return row->verdictSummary;
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackerSiteRows::roleNames() const
{
    static const QHash<int, QByteArray> names {
        { IdRole, "siteId" },
        { NameRole, "name" },
        { BaseUrlRole, "baseURL" },
        { IsEnabledRole, "isEnabled" },
        { ProbingRole, "probing" },
        { VerdictKindRole, "verdictKind" },
        { VerdictSummaryRole, "verdictSummary" },
    };
    return names;
}

void TrackerSiteRows::show(const QList<FrenchTrackerSource>& sites, const QSet<QUuid>& probing,
    const QHash<QUuid, SourceProbe::Verdict>& verdicts)
{
    QList<TrackerSiteRow> rows;
    rows.reserve(sites.size());
    for (const FrenchTrackerSource& site : sites) {
        TrackerSiteRow row { site, probing.contains(site.id), {}, {} };
        // A site without a verdict keeps both texts empty. The probing mark is set apart from
        // this, so a site under a new test can still carry its last verdict.
        if (const auto found = verdicts.constFind(site.id); found != verdicts.cend()) {
            row.verdictKind = kindOf(*found);
            row.verdictSummary = found->summary();
        }
        rows.append(row);
    }
    // The id alone makes two rows the same, so an edited name or address changes a row without
    // replacing it.
    publish(std::move(rows), [](const TrackerSiteRow& a, const TrackerSiteRow& b) { return a.site.id == b.site.id; });
}

QString TrackerSiteRows::kindOf(const SourceProbe::Verdict& verdict)
{
    // The words follow the order of the verdict's alternatives: index 0 gives "healthy", index 3
    // "empty". Reordering one side requires reordering the other; an index outside the list gives
    // an empty string.
    static const QStringList kinds { QStringLiteral("healthy"), QStringLiteral("unreachable"),
        QStringLiteral("irrelevant"), QStringLiteral("empty") };
    return kinds.value(qsizetype(verdict.value.index()));
}
