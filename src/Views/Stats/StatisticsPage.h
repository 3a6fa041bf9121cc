#pragma once

#include "Persistence/LibraryStore.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <qqmlintegration.h>

/// The statistics page: eight figure tiles, the leading genres, titles per decade and the best-rated
/// titles, all recomputed from the store's lists whenever they change. Writes nothing.
class StatisticsPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
    /// `title`, `value`, `symbol`, `tint` (a colour name of the design system: "accent",
    /// "accentSoft", "blue", "fresh", "gold", "teal").
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY figuresChanged FINAL)
    /// `label`, `value`, `maximum` (the count that fills a whole bar), `fraction` (of the bar filled).
    Q_PROPERTY(QVariantList genreBars READ genreBars NOTIFY figuresChanged FINAL)
    Q_PROPERTY(QVariantList decadeBars READ decadeBars NOTIFY figuresChanged FINAL)
    /// `mediaID`, `title`, `posterURL`, `symbol`, `rating` (half stars).
    Q_PROPERTY(QVariantList topRated READ topRated NOTIFY figuresChanged FINAL)

public:
    explicit StatisticsPage(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);

    [[nodiscard]] QVariantList tiles() const { return m_tiles; }
    [[nodiscard]] QVariantList genreBars() const { return m_genreBars; }
    [[nodiscard]] QVariantList decadeBars() const { return m_decadeBars; }
    [[nodiscard]] QVariantList topRated() const { return m_topRated; }

Q_SIGNALS:
    void storeChanged();
    /// Sent only when a figure changed: the page's repeaters keep their rows otherwise.
    void figuresChanged();

private:
    void recompute();
    [[nodiscard]] QVariantList computeTiles() const;
    [[nodiscard]] QVariantList computeGenreBars() const;
    [[nodiscard]] QVariantList computeDecadeBars() const;
    [[nodiscard]] QVariantList computeTopRated() const;

    QPointer<LibraryStore> m_store;
    QVariantList m_tiles;
    QVariantList m_genreBars;
    QVariantList m_decadeBars;
    QVariantList m_topRated;
};
