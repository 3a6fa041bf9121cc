// The picker's rows change in place as answers arrive: rows gone are removed, rows kept move where
// the new ranking puts them and new ones are inserted, so that a view keeps the row it shows; the
// list starts again from its top (a reset) only when it cannot tell one release from another.
#include "Views/Downloads/ReleaseListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QUuid idOf(char name)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-0000000000%1").arg(int(name), 2, 16, QLatin1Char('0')));
}

QList<ReleaseRowData> rowsOf(const char* names)
{
    QList<ReleaseRowData> rows;
    for (const char* name = names; *name; ++name)
        rows.append(ReleaseRowData { .id = idOf(*name), .title = QString(QLatin1Char(*name)) });
    return rows;
}

QString namesOf(const ReleaseListModel& model)
{
    QString names;
    for (const ReleaseRowData& row : model.rows())
        names += row.title;
    return names;
}

TEST(ReleaseListModel, AnswersChangeTheRowsInPlace)
{
    const struct
    {
        const char* given;
        const char* before;
        const char* after;
        bool reset;
    } cases[] = {
        { "more at the end", "abc", "abcde", false },
        { "more above and between", "cdf", "abcdef", false },
        { "some gone", "abcdef", "bdf", false },
        { "ranked again", "abcdef", "fbdace", false },
        { "all at once", "abcdefgh", "xhbyaz", false },
        { "none left", "abc", "", false },
        { "from nothing", "", "abc", false },
        { "the same release twice", "abc", "abca", true },
    };
    for (const auto& c : cases) {
        ReleaseListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.show(rowsOf(c.before));
        // The row a view would be showing, followed through the change.
        const QByteArray before(c.before);
        const char watched = before.size() > 1 ? before[1] : 0;
        const QPersistentModelIndex shown(watched ? model.index(1) : QModelIndex());
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        model.show(rowsOf(c.after));

        EXPECT_EQ(namesOf(model), QString::fromLatin1(c.after)) << c.given;
        EXPECT_EQ(resets.size(), c.reset ? 1 : 0) << c.given;
        if (!c.reset && watched && QByteArray(c.after).contains(watched)) {
            ASSERT_TRUE(shown.isValid()) << c.given;
            EXPECT_EQ(shown.data(ReleaseListModel::TitleRole).toString(), QString(QLatin1Char(watched))) << c.given;
        }
    }
}

} // namespace
