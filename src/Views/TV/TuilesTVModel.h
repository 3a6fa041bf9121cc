#pragma once

#include "App/RowListModel.h"
#include "Models/LibraryItem.h"

#include <QtQml/qqmlregistration.h>

/// What one poster tile of a TV row draws.
struct TuileTV
{
    QString id; ///< the title's media id, which tells tiles apart
    QString title;
    QString posterURL;
    QString symbol; ///< the placeholder's: "tv" for a series, "film" otherwise
    bool reprise = false; ///< a resume point, shown as a progress stripe
    double fraction = 0; ///< what that stripe fills, 0 to 1

    [[nodiscard]] static TuileTV of(const LibraryItem& item);

    bool operator==(const TuileTV&) const = default;
};

/// The tiles of one TV row, in the rail's order; a new list of the same titles in the same places
/// updates the changed tiles only, so the row keeps its delegates and its scroll position.
class TuilesTVModel : public RowListModel<TuileTV>
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Roles { TitleRole = Qt::UserRole + 1, PosterURLRole, SymbolRole, RepriseRole, FractionRole };

    using RowListModel::RowListModel;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setItems(const QList<LibraryItem>& items);
    /// Redraws the tile of this title, when the row has one; no tile moves.
    void remplacerUnTitre(const LibraryItem& item);
    [[nodiscard]] int count() const { return int(rows().size()); }

Q_SIGNALS:
    void countChanged();
};
