#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// `PosterLayout` in QML: how the poster grid fits its columns. As many columns of at least the
/// poster width as the width allows with 22 points between them, each widened to share the rest
/// but never beyond 1.35 times the poster width.
class PosterLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal columnGap READ columnGap CONSTANT FINAL)
    Q_PROPERTY(qreal rowGap READ rowGap CONSTANT FINAL)

public:
    static constexpr qreal ColumnGap = 22; // points
    static constexpr qreal RowGap = 26; // points
    static constexpr qreal MaxWidening = 1.35;

    using QObject::QObject;

    [[nodiscard]] static qreal columnGap() { return ColumnGap; }
    [[nodiscard]] static qreal rowGap() { return RowGap; }

    /// At least one column.
    Q_INVOKABLE static int columnCount(qreal available, qreal posterWidth);
    /// The width of each column, gaps excluded.
    Q_INVOKABLE static qreal columnWidth(qreal available, qreal posterWidth);

    // The same rule for any adaptive grid: columns between `minimum` and `maximum` wide, `gap` apart.
    Q_INVOKABLE static int adaptiveCount(qreal available, qreal minimum, qreal gap);
    Q_INVOKABLE static qreal adaptiveWidth(qreal available, qreal minimum, qreal maximum, qreal gap);
};
