#pragma once

#include "App/RowListModel.h"
#include "Models/LibraryItem.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// One title of the own reviews screen as its card draws it.
struct ReviewCardData
{
    QString mediaID;
    QString title;
    QString year; ///< empty when unknown
    QString posterURL;
    QString symbol; ///< the placeholder's: "tv" or "film"
    QString date; ///< "12 déc. 2024"; empty without a date
    QStringList stars; ///< five symbols; empty without a rating
    QString starValue; ///< "3.5"
    QString comment; ///< trimmed; empty when blank

    bool operator==(const ReviewCardData&) const = default;

    [[nodiscard]] static ReviewCardData of(const LibraryItem& item);
};

/// The cards of the own reviews screen, in the screen's order, identified by media id.
class ReviewCards : public RowListModel<ReviewCardData>
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        MediaIDRole = Qt::UserRole + 1,
        TitleRole,
        YearRole,
        PosterURLRole,
        SymbolRole,
        DateRole,
        StarsRole,
        StarValueRole,
        CommentRole,
    };

    using RowListModel::RowListModel;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void show(const QList<LibraryItem>& items);
};
