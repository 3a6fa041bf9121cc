#pragma once

#include <QtGlobal>

/// How many rows at the start and at the end of a list stay the same when it is replaced by
/// another: a model removes and inserts only the middle, so that the views keep the delegates of
/// the rows around it.
struct KeptEnds
{
    qsizetype prefix = 0;
    qsizetype suffix = 0;

    /// `same(a, b)` tells whether two rows are the same row (their identity, not their content).
    template <typename List, typename Same>
    [[nodiscard]] static KeptEnds of(const List& before, const List& after, Same same)
    {
        const qsizetype oldCount = before.size();
        const qsizetype newCount = after.size();
        KeptEnds ends;
        while (ends.prefix < oldCount && ends.prefix < newCount && same(before[ends.prefix], after[ends.prefix]))
            ++ends.prefix;
        while (ends.suffix < oldCount - ends.prefix && ends.suffix < newCount - ends.prefix
            && same(before[oldCount - 1 - ends.suffix], after[newCount - 1 - ends.suffix]))
            ++ends.suffix;
        return ends;
    }
};
