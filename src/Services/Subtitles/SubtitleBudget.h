#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

/// The day's count of subtitle downloads. The subtitle database allows a limited number a day and
/// past it answers with a refusal; insisting could get the user's connection blocked.
struct SubtitleBudget
{
    static constexpr int DailyLimit = 60;

    QString day; ///< "yyyy-MM-dd" of the counts; empty before the first use
    int spent = 0;
    bool blocked = false; ///< the database refused a download that day

    /// The local calendar day of a date; the day changes at local midnight.
    [[nodiscard]] static QString key(const QDateTime& date, const QTimeZone& zone = QTimeZone::systemTimeZone());

    /// Whether one more download is allowed (the counts are taken as they stand).
    [[nodiscard]] bool allows() const { return !blocked && spent < DailyLimit; }
    /// The French line shown to the user, for the value as it stands (not rolled over).
    [[nodiscard]] QString summary() const;
    /// Starts the counts afresh when `date` falls on another day than `day`.
    void rollOver(const QDateTime& date, const QTimeZone& zone);

    bool operator==(const SubtitleBudget&) const = default;
};

/// Owns the day's budget and keeps it in "quota.json" beside the stored subtitles, saved at every
/// operation. Lives on one thread.
class SubtitleBudgetKeeper
{
public:
    /// Loads `path`; a missing, unreadable or invalid file gives a fresh budget with no day.
    explicit SubtitleBudgetKeeper(QString path, QTimeZone zone = QTimeZone::systemTimeZone());

    [[nodiscard]] const SubtitleBudget& budget() const { return m_budget; }
    /// Rolls the day over, saves, and tells whether one more download is allowed.
    [[nodiscard]] bool allows(const QDateTime& now);
    void spend(const QDateTime& now);
    void block(const QDateTime& now);

private:
    void save() const;

    QString m_path;
    QTimeZone m_zone;
    SubtitleBudget m_budget;
};
