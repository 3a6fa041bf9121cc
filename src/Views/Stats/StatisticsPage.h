#pragma once

#include "Stats/LibraryFigures.h"
#include "Store/LibraryStore.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <qqmlintegration.h>

/// The statistics page: eight figure tiles, the leading genres, titles per decade and the best-rated
/// titles, recomputed from the store's lists when they are replaced. A change of one title moves
/// the sums by that title's share and recomputes only the panels its change can reach. Writes nothing.
class StatisticsPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
    /// `title`, `value`, `symbol`, `tint` (a colour name of the design system: "accent",
    /// "accentSoft", "blue", "fresh", "gold", "teal").
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged FINAL)
    /// `label`, `value`, `maximum` (the count that fills a whole bar), `fraction` (of the bar filled).
    Q_PROPERTY(QVariantList genreBars READ genreBars NOTIFY genreBarsChanged FINAL)
    Q_PROPERTY(QVariantList decadeBars READ decadeBars NOTIFY decadeBarsChanged FINAL)
    /// `mediaID`, `title`, `posterURL`, `symbol`, `rating` (half stars).
    Q_PROPERTY(QVariantList topRated READ topRated NOTIFY topRatedChanged FINAL)
    /// The library's first load runs: the page shows that it loads, not figures of nothing.
    Q_PROPERTY(bool isLoadingLibrary READ isLoadingLibrary NOTIFY loadingLibraryChanged FINAL)

public:
    explicit StatisticsPage(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);

    [[nodiscard]] QVariantList tiles() const { return m_tiles; }
    [[nodiscard]] QVariantList genreBars() const { return m_genreBars; }
    [[nodiscard]] QVariantList decadeBars() const { return m_decadeBars; }
    [[nodiscard]] QVariantList topRated() const { return m_topRated; }
    [[nodiscard]] bool isLoadingLibrary() const { return m_store && !m_store->hasLoaded(); }

Q_SIGNALS:
    void storeChanged();
    // Each sent only when its list changed: the page's other repeaters keep their rows.
    void tilesChanged();
    void genreBarsChanged();
    void decadeBarsChanged();
    void topRatedChanged();
    void loadingLibraryChanged();

private:
    void recompute();
    void followItem(const LibraryItem& before, const LibraryItem& after);
    /// Replaces the list and sends its signal when the value differs.
    void assign(QVariantList& field, QVariantList value, void (StatisticsPage::*changed)());
    [[nodiscard]] QVariantList computeTiles() const;
    [[nodiscard]] QVariantList computeGenreBars() const;
    [[nodiscard]] QVariantList computeDecadeBars() const;
    [[nodiscard]] QVariantList computeTopRated() const;

    QPointer<LibraryStore> m_store;
    LibraryFigures::Totals m_totals;
    QVariantList m_tiles;
    QVariantList m_genreBars;
    QVariantList m_decadeBars;
    QVariantList m_topRated;
};
