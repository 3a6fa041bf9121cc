#pragma once

#include <QList>
#include <QtGlobal>
#include <utility>

/// SplitMix64: a small generator whose whole state is one 64-bit number, so that a seed alone
/// decides every draw. The home screen's genre rows are drawn with it, and so stay put for the
/// life of one screen.
class SeededGenerator
{
public:
    explicit SeededGenerator(quint64 seed)
        : m_state(seed)
    {
    }

    /// The next 64-bit number.
    [[nodiscard]] quint64 next();
    /// A uniform integer in [0, bound), without modulo bias (multiply-and-reject); bound > 0.
    [[nodiscard]] quint64 below(quint64 bound);

    /// Fisher–Yates from the front: position i swaps with i + a draw below the positions left.
    template <typename T> void shuffle(QList<T>& list)
    {
        for (qsizetype index = 0; index + 1 < list.size(); ++index) {
            const auto offset = qsizetype(below(quint64(list.size() - index)));
            if (offset != 0)
                std::swap(list[index], list[index + offset]);
        }
    }

private:
    quint64 m_state;
};
