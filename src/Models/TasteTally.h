#pragma once

#include "Models/TasteProfile.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVarLengthArray>

/// The samples of a whole library, kept with their genres numbered: one title's sample is replaced
/// in place, and the profile is summed without a look-up per genre. The profile is the one
/// `TasteProfile::build` gives for the same samples in the same order, to the last bit.
class TasteTally
{
public:
    explicit TasteTally(const QList<TasteProfile::Sample>& samples);

    /// The sample at `index` (in the order given) now reads `sample`.
    void replace(qsizetype index, const TasteProfile::Sample& sample);
    [[nodiscard]] TasteProfile profile() const;

private:
    struct Numbered
    {
        QVarLengthArray<int, 4> genres; ///< numbers in `m_genres`, a name repeated as often as given
        double weight = 0;
    };
    [[nodiscard]] Numbered numbered(const TasteProfile::Sample& sample);

    QStringList m_genres; ///< every name met, by number
    QHash<QString, int> m_numbers;
    QList<Numbered> m_samples;
};
