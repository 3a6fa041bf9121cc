/*
 * Fits equal columns into a width: first their count, then each one's share of what the gaps
 * leave.
 */
#include "PosterLayout.h"

#include <algorithm>
#include <cmath>

int PosterLayout::columnCount(qreal available, qreal posterWidth)
{
    return adaptiveCount(available, posterWidth, ColumnGap);
}

qreal PosterLayout::columnWidth(qreal available, qreal posterWidth)
{
    return adaptiveWidth(available, posterWidth, posterWidth * MaxWidening, ColumnGap);
}

int PosterLayout::adaptiveCount(qreal available, qreal minimum, qreal gap)
{
    if (minimum <= 0)
        return 1;
    // Columns have one gap fewer than their number, so a gap is added to the width: 700 with a
    // minimum of 150 and a gap of 22 gives floor(722 / 172) = 4.
    return std::max(1, int(std::floor((available + gap) / (minimum + gap))));
}

qreal PosterLayout::adaptiveWidth(qreal available, qreal minimum, qreal maximum, qreal gap)
{
    const int columns = adaptiveCount(available, minimum, gap);
    const qreal shared = (available - gap * (columns - 1)) / columns;
    // Those 4 columns share 700 - 66, so 158.5 each. The inner maximum keeps the bounds in order,
    // as `clamp` requires.
    return std::clamp(shared, minimum, std::max(minimum, maximum));
}
