#include "Services/Account/ForeignRows.h"

#include "Models/FrenchText.h"
#include "Services/Account/BackendRow.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Rows are told apart by these keys, the first present; an unread row may carry any text there.
constexpr qsizetype IdentityLength = 64;
// A fault quotes the text it could not read.
constexpr qsizetype FaultLength = 200;
// Past this many lines told, the memory starts again: a line may then be told once more.
constexpr qsizetype ToldLimit = 1000;

QString identityOf(const QJsonValue& element)
{
    const QJsonObject row = element.toObject();
    for (const QLatin1StringView key : { "id"_L1, "user_id"_L1 }) {
        if (row.value(key).isString())
            return BackendRow::cut(row.value(key).toString(), IdentityLength);
    }
    return {};
}

} // namespace

QList<UnreadRow> ForeignRowsReading::unread(const QJsonArray& elements, const QList<StrictJson::Fault>& faults)
{
    QList<UnreadRow> rows;
    rows.reserve(faults.size());
    for (const StrictJson::Fault& fault : faults) {
        // The other faults name their field themselves.
        const bool unplaced
            = fault.error.kind == StrictJson::Error::Kind::unreadableDate && !fault.error.path.isEmpty();
        const QString field = unplaced ? FrenchText::quoted(fault.error.path) + u" : "_s : QString();
        rows.append(
            { identityOf(elements.at(fault.index)), BackendRow::cut(field + fault.error.description(), FaultLength) });
    }
    return rows;
}

QStringList UnreadRowLog::fresh(const QString& table, const QList<UnreadRow>& rows)
{
    QStringList lines;
    for (const UnreadRow& row : rows) {
        const QString line = u"Ligne illisible de %1 laissée de côté (%2) : %3"_s.arg(
            table, row.identity.isEmpty() ? u"sans identifiant"_s : row.identity, row.fault);
        if (m_told.contains(line))
            continue;
        if (m_told.size() >= ToldLimit)
            m_told.clear();
        m_told.insert(line);
        lines.append(line);
    }
    return lines;
}

void UnreadRowLog::tell(QMessageLogger::CategoryFunction category, const QString& table, const QList<UnreadRow>& rows)
{
    for (const QString& line : fresh(table, rows))
        qCWarning(category).noquote() << line;
}
