#pragma once

#include "App/RowListModel.h"
#include "Services/Download/ReleaseResult.h"

#include <QDateTime>
#include <QSet>
#include <QtQml/qqmlregistration.h>

/// One release row of the picker, as drawn: its texts, badges and flags.
struct ReleaseRowData
{
    QUuid id;
    QString title;
    QString source;
    QString resolutionLabel; ///< empty without a known resolution
    QString frenchLabel; ///< "VFF", "VOSTFR"…; empty when the name announces no French
    QString sizeText;
    QString dateText; ///< the relative age; empty without a date
    QString seedersText;
    QString seedersTone; ///< "tertiary", "gold" or "fresh"
    bool isTroubled = false;
    bool isBest = false;
    bool isPending = false;
    QString shareRefusal; ///< why the release cannot be downloaded with a friend; empty when it can

    bool operator==(const ReleaseRowData&) const = default;
};

/// The picker's visible releases, each drawn as a release row.
class ReleaseListModel : public RowListModel<ReleaseRowData>
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Roles {
        ReleaseIdRole = Qt::UserRole + 1,
        TitleRole,
        SizeTextRole,
        SourceRole,
        DateTextRole,
        SeedersTextRole,
        SeedersToneRole,
        ResolutionLabelRole,
        FrenchLabelRole,
        IsTroubledRole,
        IsBestRole,
        IsPendingRole,
        ShareRefusalRole,
    };

    using RowListModel::RowListModel;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return rowCount(); }

    /// The row of one release: the first is the best; `pending` is the one being added.
    [[nodiscard]] static ReleaseRowData rowFor(
        const ReleaseResult& release, bool isBest, bool isPending, bool isTroubled, const QDateTime& now);
    /// "—" and tertiary without a count; tertiary for 0, gold for 1 to 4, fresh above.
    [[nodiscard]] static QString seedersTone(const std::optional<int>& seeders);
    /// Shows `rows` in place of the list, row by row: while answers arrive, the row in view stays.
    void show(QList<ReleaseRowData> rows);

Q_SIGNALS:
    void countChanged();
};
