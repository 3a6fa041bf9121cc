#include "PosterLayout.h"

#include <algorithm>
#include <cmath>

int PosterLayout::columnCount(qreal available, qreal posterWidth)
{
    if (posterWidth <= 0)
        return 1;
    return std::max(1, int(std::floor((available + ColumnGap) / (posterWidth + ColumnGap))));
}

qreal PosterLayout::columnWidth(qreal available, qreal posterWidth)
{
    const int columns = columnCount(available, posterWidth);
    const qreal shared = (available - ColumnGap * (columns - 1)) / columns;
    return std::clamp(shared, posterWidth, posterWidth * MaxWidening);
}
