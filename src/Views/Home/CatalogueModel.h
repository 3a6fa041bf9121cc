#pragma once

#include "CatalogueEntry.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

/// Catalogue titles as cards draw them, one row per entry, each with its own kind. A new list that
/// starts with the titles shown updates their rows in place and inserts the rest, so that a grid
/// growing page by page keeps its cards and its scroll position.
class CatalogueModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Les rangées de titres viennent de leur écran.")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Roles {
        TmdbIDRole = Qt::UserRole + 1,
        TitleRole,
        OriginalTitleRole,
        PosterURLRole,
        KindRole, ///< "movie" or "series"
        SymbolRole, ///< the artwork fallback's symbol
        LocalIDRole, ///< the library title's media id; empty when not owned
        MetaRole, ///< the meta row's pieces: year, "★ 7.5", "152 sources"
        BestResolutionRole,
        FrenchLabelRole, ///< "VF", "VOSTFR" or empty
    };
    Q_ENUM(Roles)

    explicit CatalogueModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<CatalogueEntry>& entries() const { return m_entries; }
    void setEntries(QList<CatalogueEntry> entries);
    [[nodiscard]] int count() const { return int(m_entries.size()); }

    /// The card's meta row: the year, "★ 7.5" for a rating above 0 (point as decimal separator),
    /// "152 sources" for a known seeder count.
    [[nodiscard]] static QStringList metaPieces(const DiscoverEntry& entry);

Q_SIGNALS:
    void countChanged();

private:
    void updateInPlace(QList<CatalogueEntry> entries);

    QList<CatalogueEntry> m_entries;
};
