/*
 * Counts the subtitle downloads of one calendar day against a fixed limit and keeps the count in a
 * small JSON file. The keeper loads that file once, when built; each later operation first rolls
 * the day over, then acts on the budget in memory, then writes it back. Neither spend nor block
 * consults the limit, so a caller has to ask allows before it downloads.
 */
#include "Services/Subtitles/SubtitleBudget.h"

#include "Models/FrenchCount.h"
#include "Models/StrictJson.h"
#include "Platform/PrivateFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

namespace {

// The budget as read from the file. The count is 64 bits wide here so that load can check its
// range before narrowing it.
struct StoredBudget
{
    QString day;
    qint64 spent = 0;
    bool blocked = false;
};

void readFields(StrictJson::FieldReader& reader, StoredBudget& out)
{
    using namespace Qt::Literals::StringLiterals;
    out.day = reader.required<QString>("day"_L1);
    out.spent = reader.required<qint64>("spent"_L1);
    out.blocked = reader.required<bool>("blocked"_L1);
}

SubtitleBudget load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto stored = StrictJson::decode<StoredBudget>(file.readAll());
    // A count of 3000000000 would not fit an int, and a negative one would grant extra downloads:
    // both give a fresh budget.
    if (!stored || stored->spent < 0 || stored->spent > std::numeric_limits<int>::max())
        return {};
    return SubtitleBudget { stored->day, int(stored->spent), stored->blocked };
}

} // namespace

QString SubtitleBudget::key(const QDateTime& date, const QTimeZone& zone)
{
    // The zone is applied before the date is taken: 23:30 UTC already belongs to the next day at
    // UTC+1.
    return date.toTimeZone(zone).date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString SubtitleBudget::summary() const
{
    if (blocked)
        return QStringLiteral("La base a atteint sa limite du jour. Vimbo reprendra demain — insister ferait "
                              "bloquer votre connexion.");
    // Spending has no ceiling, so the count can pass the limit: 61 spent leaves -1, shown as 0.
    const int remaining = DailyLimit - spent;
    const int left = std::max(remaining, 0);
    return QStringLiteral("%1 téléchargement%2 encore possible%2 aujourd'hui.")
        .arg(left)
        .arg(FrenchCount::pluralS(left));
}

void SubtitleBudget::rollOver(const QDateTime& date, const QTimeZone& zone)
{
    const QString today = key(date, zone);
    // Any other day resets, an earlier one included, and lifts the block. The empty day of a fresh
    // budget differs too, so the first operation stamps it.
    if (today != day)
        *this = SubtitleBudget { today, 0, false };
}

// The budget is loaded from the member, as the parameter has been moved from by then; m_path must
// stay declared before m_budget.
SubtitleBudgetKeeper::SubtitleBudgetKeeper(QString path, QTimeZone zone)
    : m_path(std::move(path))
    , m_zone(std::move(zone))
    , m_budget(load(m_path))
{
}

bool SubtitleBudgetKeeper::allows(const QDateTime& now)
{
    m_budget.rollOver(now, m_zone);
    save();
    return m_budget.allows();
}

void SubtitleBudgetKeeper::spend(const QDateTime& now)
{
    // Rolling over first matters: a download counted on yesterday's budget would be wiped by the
    // next rollover.
    m_budget.rollOver(now, m_zone);
    ++m_budget.spent;
    save();
}

void SubtitleBudgetKeeper::block(const QDateTime& now)
{
    m_budget.rollOver(now, m_zone);
    // Holds until the day changes; no other operation clears it.
    m_budget.blocked = true;
    save();
}

void SubtitleBudgetKeeper::save() const
{
    const QJsonObject object { { QStringLiteral("day"), m_budget.day }, { QStringLiteral("spent"), m_budget.spent },
        { QStringLiteral("blocked"), m_budget.blocked } };
    (void)PrivateFile::write(m_path, QJsonDocument(object).toJson(QJsonDocument::Compact));
}
