#pragma once

#include "App/RowListModel.h"
#include "Services/Metadata/TMDBRecords.h"

#include <QtQml/qqmlregistration.h>

/// One TMDB audience review as its card draws it.
struct AudienceReviewCard
{
    QString reviewID;
    QString author; ///< "Anonyme" without one
    QString ratingPill; ///< "8/10"; empty without a positive rating
    QString date; ///< "5 mars 2024"; empty without a readable date
    QString text; ///< the whole text; empty without content
    bool isLong = false; ///< long enough to offer "Lire la suite"
    bool expanded = false;

    bool operator==(const AudienceReviewCard&) const = default;

    [[nodiscard]] static AudienceReviewCard of(const TMDBReview& review, bool expanded);
};

/// The cards of the audience reviews block, in display order, identified by review id.
class AudienceReviewCards : public RowListModel<AudienceReviewCard>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        ReviewIDRole = Qt::UserRole + 1,
        AuthorRole,
        RatingPillRole,
        DateRole,
        TextRole,
        IsLongRole,
        ExpandedRole,
    };

    using RowListModel::RowListModel;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void show(QList<AudienceReviewCard> cards);
};
