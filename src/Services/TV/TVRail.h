#pragma once

#include "Models/LibraryItem.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <utility>

/// One rail of the TV mode: a heading and its titles in display order. A title may sit in several
/// rails. The rails' ids stay the same from one rebuild to the next while the same rails exist, so
/// the TV-mode controller can keep each rail's focused title.
struct TVRail
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(int count READ count FINAL)

public:
    QString id; ///< "resume", "recent", "list", "movies", "series", "new", "genre-<name>" or "recherche"
    QString title;
    QList<LibraryItem> items;

    [[nodiscard]] int count() const { return int(items.size()); }

    /// The library's rails in display order, empty ones and those under their minimum left out.
    /// `now` decides the day whose seed shuffles the "new" and genre rails.
    [[nodiscard]] static QList<TVRail> build(const QList<LibraryItem>& from, const QDateTime& now);

    /// Whole days since 1970-01-01 00:00 UTC: changes at midnight UTC.
    [[nodiscard]] static quint64 daySeed(const QDateTime& now);

    /// A permutation decided by the seed alone: a Fisher–Yates run from the end, drawn from Knuth's
    /// MMIX linear congruential generator. Lists of 0 or 1 element come back unchanged.
    template <typename T> [[nodiscard]] static QList<T> shuffled(QList<T> list, quint64 seed)
    {
        if (list.size() < 2)
            return list;
        quint64 state = step(seed);
        for (qsizetype i = list.size() - 1; i >= 1; --i) {
            state = step(state);
            const auto j = qsizetype((state >> 33) % quint64(i + 1));
            if (j != i)
                std::swap(list[i], list[j]);
        }
        return list;
    }

    bool operator==(const TVRail&) const = default;

private:
    // Unsigned arithmetic wraps modulo 2^64, as the generator wants.
    [[nodiscard]] static constexpr quint64 step(quint64 x)
    {
        return x * 6364136223846793005ULL + 1442695040888963407ULL;
    }
};

Q_DECLARE_METATYPE(TVRail)
