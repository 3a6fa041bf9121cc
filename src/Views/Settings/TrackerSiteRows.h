#pragma once

#include "App/RowListModel.h"
#include "Models/FrenchTrackerSource.h"
#include "Services/Download/SourceProbe.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

/// One French tracker site as its row draws it, with the page's test state.
struct TrackerSiteRow
{
    FrenchTrackerSource site;
    bool probing = false;
    QString verdictKind; ///< "healthy", "unreachable", "irrelevant", "empty"; empty when never tested
    QString verdictSummary;

    bool operator==(const TrackerSiteRow&) const = default;
};

/// The rows of "Sites francophones", in list order, updated in place so that a field being typed
/// in keeps its place and focus when its own keystrokes come back through the settings.
class TrackerSiteRows : public RowListModel<TrackerSiteRow>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        BaseUrlRole,
        IsEnabledRole,
        ProbingRole,
        VerdictKindRole,
        VerdictSummaryRole,
    };

    using RowListModel::RowListModel;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// The sites with what the page knows of their tests.
    void show(const QList<FrenchTrackerSource>& sites, const QSet<QUuid>& probing,
        const QHash<QUuid, SourceProbe::Verdict>& verdicts);

    /// The word a verdict's symbol and colour are chosen by.
    [[nodiscard]] static QString kindOf(const SourceProbe::Verdict& verdict);
};
