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

    [[nodiscard]] QVariantList tiles() const;
    [[nodiscard]] QVariantList genreBars() const;
    [[nodiscard]] QVariantList decadeBars() const;
    [[nodiscard]] QVariantList topRated() const;

Q_SIGNALS:
    void storeChanged();
    void figuresChanged();

private:
    QPointer<LibraryStore> m_store;
};
