#pragma once

#include "App/KeptEnds.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <algorithm>

/// A list model over a short list of plain rows that is rebuilt whole and published in place: when
/// the new list holds the same items in the same places (as `sameItem` tells), only the rows that
/// changed are announced; otherwise the model is reset.
template <typename Row> class RowListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    [[nodiscard]] const QList<Row>& rows() const { return m_rows; }

protected:
    /// The row of a valid index of this model; none otherwise.
    [[nodiscard]] const Row* rowAt(const QModelIndex& index) const
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return nullptr;
        return &m_rows[index.row()];
    }

    template <typename SameItem> void publish(QList<Row> rows, SameItem sameItem)
    {
        const bool sameShape
            = rows.size() == m_rows.size() && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(), sameItem);
        if (!sameShape) {
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
            return;
        }
        announceChanged(std::move(rows));
    }

    /// Like `publish`, for longer lists that grow or shrink at one place (a new event on top, the
    /// oldest gone at the bottom): the rows kept at both ends stay, only the middle is removed and
    /// inserted, so that the view keeps the delegates of the others.
    template <typename SameItem> void publishKeepingEnds(QList<Row> rows, SameItem sameItem)
    {
        const auto [prefix, suffix] = KeptEnds::of(m_rows, rows, sameItem);
        const qsizetype removed = m_rows.size() - prefix - suffix;
        const qsizetype inserted = rows.size() - prefix - suffix;
        if (removed > 0) {
            beginRemoveRows({}, int(prefix), int(prefix + removed - 1));
            m_rows.remove(prefix, removed);
            endRemoveRows();
        }
        if (inserted > 0) {
            beginInsertRows({}, int(prefix), int(prefix + inserted - 1));
            m_rows.insert(prefix, inserted, Row {});
            std::copy(rows.cbegin() + prefix, rows.cbegin() + prefix + inserted, m_rows.begin() + prefix);
            endInsertRows();
        }
        announceChanged(std::move(rows));
    }

    /// Like `publish`, for lists that change anywhere while they are looked at (a ranked list each
    /// new answer adds to): the rows gone are removed, the rows kept are moved where the new list
    /// puts them and the new ones inserted, so that a view keeps the row it shows instead of going
    /// back to its top. `keyOf` gives the hashable identity of a row.
    template <typename KeyOf> void publishInPlace(QList<Row> rows, KeyOf keyOf)
    {
        QSet<decltype(keyOf(rows.first()))> wanted;
        for (const Row& row : rows)
            wanted.insert(keyOf(row));
        if (wanted.size() != rows.size()) {
            publish(std::move(rows), [&](const Row& a, const Row& b) { return keyOf(a) == keyOf(b); });
            return;
        }
        removeAllBut(wanted, keyOf);
        QSet<decltype(keyOf(rows.first()))> kept;
        for (const Row& row : m_rows)
            kept.insert(keyOf(row));
        for (qsizetype at = 0; at < rows.size(); ++at) {
            if (at < m_rows.size() && keyOf(m_rows[at]) == keyOf(rows[at]))
                continue;
            if (kept.contains(keyOf(rows[at]))) {
                moveHere(at, keyOf(rows[at]), keyOf);
                continue;
            }
            qsizetype end = at + 1;
            while (end < rows.size() && !kept.contains(keyOf(rows[end])))
                ++end;
            beginInsertRows({}, int(at), int(end - 1));
            m_rows.insert(at, end - at, Row {});
            std::copy(rows.cbegin() + at, rows.cbegin() + end, m_rows.begin() + at);
            endInsertRows();
            at = end - 1;
        }
        announceChanged(std::move(rows));
    }

    /// Replaces one row, announcing it when it differs; nothing else is compared.
    void replaceRow(qsizetype row, Row value)
    {
        if (row < 0 || row >= m_rows.size() || m_rows[row] == value)
            return;
        m_rows[row] = std::move(value);
        Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }

private:
    /// Removes the rows whose key is not `wanted`, a span at a time, from the end.
    template <typename Keys, typename KeyOf> void removeAllBut(const Keys& wanted, KeyOf keyOf)
    {
        for (qsizetype last = m_rows.size() - 1; last >= 0; --last) {
            if (wanted.contains(keyOf(m_rows[last])))
                continue;
            qsizetype first = last;
            while (first > 0 && !wanted.contains(keyOf(m_rows[first - 1])))
                --first;
            beginRemoveRows({}, int(first), int(last));
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
            last = first;
        }
    }

    /// Moves the row of `key`, found below `at`, to `at`.
    template <typename Key, typename KeyOf> void moveHere(qsizetype at, const Key& key, KeyOf keyOf)
    {
        qsizetype from = at + 1;
        while (keyOf(m_rows[from]) != key)
            ++from;
        beginMoveRows({}, int(from), int(from), {}, int(at));
        m_rows.move(from, at);
        endMoveRows();
    }

    /// `rows` holds the same items in the same places as the model: the rows that differ are replaced.
    void announceChanged(QList<Row> rows)
    {
        for (qsizetype row = 0; row < rows.size(); ++row) {
            if (rows[row] == m_rows[row])
                continue;
            m_rows[row] = std::move(rows[row]);
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
        }
    }

    QList<Row> m_rows;
};
