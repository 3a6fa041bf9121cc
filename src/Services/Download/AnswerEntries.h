#pragma once

#include "Models/WorkBudget.h"

#include <QtGlobal>

/// Counts the entries a reader decodes from one answer of a release source (an item, an object, a
/// row), kept or not: each is a step of the thread's `WorkBudget`, and past `Most` of them the
/// reader stops, however many the answer holds. A search merges, de-duplicates and ranks every
/// answer's releases, and the phone keeps what it is sent: what an answer gives is bounded by its
/// entries, not only by its bytes.
class AnswerEntries
{
public:
    /// The most entries read from one answer: three pages of an indexer, which pages at 100.
    static constexpr qsizetype Most = 300;

    /// Whether one more entry may be decoded: false past `Most` or once the budget has run out.
    [[nodiscard]] bool another() { return ++m_decoded <= Most && WorkBudget::takeStep(); }
    /// Whether an entry past `Most` was asked for: the rest of the answer is not read.
    [[nodiscard]] bool full() const { return m_decoded > Most; }

private:
    qsizetype m_decoded = 0;
};
