/*
 * Turns a 64-bit state into repeatable draws: next() steps the state and scrambles a copy of it,
 * and below() scales such draws to a range, sometimes using up more than one.
 */
#include "SeededGenerator.h"

quint64 SeededGenerator::next()
{
    m_state += 0x9E3779B97F4A7C15ULL;
    quint64 z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

quint64 SeededGenerator::below(quint64 bound)
{
    auto product = static_cast<unsigned __int128>(next()) * bound;
    // Only a low half under the bound can need a redraw, so the division is skipped otherwise; for
    // bound 3 the threshold is 1, and only a low half of 0 is drawn again.
    if (static_cast<quint64>(product) < bound) {
        const quint64 threshold = (0 - bound) % bound;
        while (static_cast<quint64>(product) < threshold)
            product = static_cast<unsigned __int128>(next()) * bound;
    }
    return static_cast<quint64>(product >> 64);
}
