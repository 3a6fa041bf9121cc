// The clean-up step's rows: their texts, the one marked by the setting, and the choice written at
// once where the launch's clean-up reads it.
#include "Onboarding/CleanupStepModel.h"
#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <array>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the clean-up step's model on settings kept in a sandbox and compares the rows it offers
// with the stored delay. rowsOf() turns the model's variant maps into ChoiceRow values, so that
// the tests compare typed fields. One test makes the offered choices in turn on a single model;
// the other starts from a delay that has no row.
struct ChoiceRow
{
    int days;
    QString text;
    QString tag;
    bool selected;
};

QList<ChoiceRow> rowsOf(const CleanupStepModel& model)
{
    QList<ChoiceRow> rows;
    for (const QVariant& row : model.rows()) {
        const QVariantMap map = row.toMap();
        rows.append({ map[u"days"_s].toInt(), map[u"text"_s].toString(), map[u"tag"_s].toString(),
            map[u"selected"_s].toBool() });
    }
    return rows;
}

TEST(CleanupStepTest, RowsMarkTheSettingAndAChoiceIsStoredAtOnce)
{
    TestSandbox sandbox;
    UserDefaults defaults;
    AppSettings settings(defaults);
    CleanupStepModel model;
    model.setSettings(&settings);

    struct Case
    {
        // The empty case has to come first: it skips choose(), and the loop shares one model and
        // one settings object, so any later place would show the preceding choice instead of the
        // untouched state.
        std::optional<int> chosen; ///< none: the settings as a first run finds them
        std::array<bool, 3> selected; ///< 7, 30, nothing
    };
    const Case cases[] = {
        { std::nullopt, { false, false, true } },
        { 7, { true, false, false } },
        { 30, { false, true, false } },
        { 0, { false, false, true } },
    };
    for (const Case& c : cases) {
        if (c.chosen)
            model.choose(*c.chosen);
        const QList<ChoiceRow> rows = rowsOf(model);
        ASSERT_EQ(rows.size(), 3);
        // A failure prints -1 for the untouched settings, since 0 is a real choice, the row that
        // erases nothing.
        for (qsizetype index = 0; index < 3; ++index)
            EXPECT_EQ(rows[index].selected, c.selected[size_t(index)]) << c.chosen.value_or(-1) << " row " << index;
    }

    const QList<ChoiceRow> rows = rowsOf(model);
    EXPECT_EQ(rows[0].text, u"Au bout de 7 jours"_s);
    EXPECT_EQ(rows[0].tag, u"conseillé"_s);
    EXPECT_EQ(rows[1].text, u"Au bout de 30 jours"_s);
    EXPECT_EQ(rows[1].tag, QString());
    EXPECT_EQ(rows[2].text, u"Ne rien effacer"_s);
    EXPECT_EQ(rows[2].tag, QString());

    model.choose(7);
    // A fresh UserDefaults is read, so the check goes by what was stored and not by what the model
    // holds.
    EXPECT_EQ(UserDefaults().integerValue(u"downloads.cleanupDays"_s), 7) << "stored before \"Continuer\"";
}

TEST(CleanupStepTest, ADelayTheRowsDoNotOfferMarksNoneUntilOneIsChosen)
{
    TestSandbox sandbox;
    UserDefaults defaults;
    AppSettings settings(defaults);
    settings.setAutoCleanupDays(14); // a delay the settings screens offer
    CleanupStepModel model;
    model.setSettings(&settings);

    // 14 lies between the rows for 7 and 30, and neither neighbour may be marked in its place.
    for (const ChoiceRow& row : rowsOf(model))
        EXPECT_FALSE(row.selected) << row.days;

    model.choose(30);
    EXPECT_EQ(settings.autoCleanupDays(), 30);
}

} // namespace
