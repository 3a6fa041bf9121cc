#pragma once

#include "Models/StrictJson.h"

#include <QJsonArray>
#include <QList>
#include <QLoggingCategory>
#include <QSet>
#include <QString>
#include <QStringList>

/// A row another account wrote that could not be read: which row ("id" or "user_id" when it has
/// one) and why.
struct UnreadRow
{
    QString identity;
    QString fault;

    bool operator==(const UnreadRow&) const = default;
};

/// Rows other accounts wrote, as far as each reads: one friend's row that does not read (a date out
/// of the years the program reads, a field missing) is left aside, and never hides the others.
template <typename Row> struct ForeignRows
{
    QList<Row> rows;
    QList<UnreadRow> unread;
};

namespace ForeignRowsReading {

/// The unread rows of `elements`, from the faults its reading found.
[[nodiscard]] QList<UnreadRow> unread(const QJsonArray& elements, const QList<StrictJson::Fault>& faults);

} // namespace ForeignRowsReading

/// Says each unread row once: a friend's row read again at every pass must not fill the log.
class UnreadRowLog
{
public:
    /// The lines to log for `rows` of `table` not told before.
    [[nodiscard]] QStringList fresh(const QString& table, const QList<UnreadRow>& rows);
    /// Logs those lines as warnings of `category`.
    void tell(QMessageLogger::CategoryFunction category, const QString& table, const QList<UnreadRow>& rows);

private:
    QSet<QString> m_told;
};
