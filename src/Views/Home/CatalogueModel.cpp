#include "CatalogueModel.h"

#include <algorithm>

namespace {

bool sameTitles(const QList<CatalogueEntry>& a, const QList<CatalogueEntry>& b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const CatalogueEntry& x, const CatalogueEntry& y) {
        return x.entry.candidate.id == y.entry.candidate.id && x.kind == y.kind;
    });
}

} // namespace

CatalogueModel::CatalogueModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int CatalogueModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CatalogueModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CatalogueEntry& shown = m_entries.at(index.row());
    const MetadataCandidate& candidate = shown.entry.candidate;
    switch (role) {
    case TmdbIDRole:
        return candidate.id;
    case TitleRole:
        return candidate.title;
    case OriginalTitleRole:
        return candidate.originalTitle;
    case PosterURLRole:
        return candidate.posterURL.value_or(QString());
    case KindRole:
        return rawValue(shown.kind);
    case SymbolRole:
        return shown.kind == MediaKind::series ? QStringLiteral("tv") : QStringLiteral("film");
    case LocalIDRole:
        return shown.entry.localID.value_or(QString());
    case MetaRole:
        return metaPieces(shown.entry);
    case BestResolutionRole:
        return bestResolution(shown.entry);
    case HasFrenchRole:
        return std::any_of(shown.entry.releases.cbegin(), shown.entry.releases.cend(),
            [](const ReleaseResult& release) { return release.isFrench(); });
    }
    return {};
}

QHash<int, QByteArray> CatalogueModel::roleNames() const
{
    return { { TmdbIDRole, "tmdbID" }, { TitleRole, "title" }, { OriginalTitleRole, "originalTitle" },
        { PosterURLRole, "posterURL" }, { KindRole, "kind" }, { SymbolRole, "symbol" }, { LocalIDRole, "localID" },
        { MetaRole, "meta" }, { BestResolutionRole, "bestResolution" }, { HasFrenchRole, "hasFrench" } };
}

void CatalogueModel::setEntries(QList<CatalogueEntry> entries)
{
    if (sameTitles(m_entries, entries)) {
        m_entries = std::move(entries);
        if (!m_entries.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1));
        return;
    }
    const bool countChanges = entries.size() != m_entries.size();
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

QStringList CatalogueModel::metaPieces(const DiscoverEntry& entry)
{
    QStringList pieces;
    if (entry.candidate.year)
        pieces.append(QString::number(*entry.candidate.year));
    if (entry.candidate.rating && *entry.candidate.rating > 0)
        pieces.append(QStringLiteral("★ ") + QString::number(*entry.candidate.rating, 'f', 1));
    if (const int seeders = bestSeeders(entry); seeders >= 1)
        pieces.append(QString::number(seeders) + QStringLiteral(" sources"));
    return pieces;
}

int CatalogueModel::bestSeeders(const DiscoverEntry& entry)
{
    int best = 0;
    for (const ReleaseResult& release : entry.releases)
        best = std::max(best, release.seeders.value_or(0));
    return best;
}

int CatalogueModel::bestResolution(const DiscoverEntry& entry)
{
    int best = 0;
    for (const ReleaseResult& release : entry.releases)
        best = std::max(best, release.resolution());
    return best;
}
