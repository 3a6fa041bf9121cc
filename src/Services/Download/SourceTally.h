#pragma once

#include <QStringList>

/// What became of each release source asked in one search: those that answered (with releases or
/// without) and those that could not be reached. A source abandoned before its answer is in
/// neither. Each name once; a source that answered once counts as answering.
struct SourceTally
{
    QStringList answered;
    QStringList unreachable;

    void answer(const QString& source)
    {
        unreachable.removeAll(source);
        if (!answered.contains(source))
            answered.append(source);
    }

    void miss(const QString& source)
    {
        if (!answered.contains(source) && !unreachable.contains(source))
            unreachable.append(source);
    }

    /// Both searches' sources together.
    [[nodiscard]] SourceTally joined(const SourceTally& other) const
    {
        SourceTally all = *this;
        for (const QString& source : other.answered)
            all.answer(source);
        for (const QString& source : other.unreachable)
            all.miss(source);
        return all;
    }

    /// Some source was asked and none answered: the network, not the title.
    [[nodiscard]] bool noneAnswered() const { return answered.isEmpty() && !unreachable.isEmpty(); }

    bool operator==(const SourceTally&) const = default;
};
