// The poster model under Qt's model tester: new lists change rows in place, and a model following
// one of the store's lists keeps up with it.
#include "Components/PosterModel.h"

#include "LibraryStoreFixture.h"
#include "TitleFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace TitleFixtures;

namespace {

// Every film gets the same year, so lists built by separate calls differ only by their titles and
// by what a test edits afterwards.
QList<LibraryItem> films(const QStringList& titles)
{
    QList<LibraryItem> items;
    for (const QString& title : titles)
        items << film(title, 2020);
    return items;
}

// Reads through `index` and `data` as a view would, so the result reflects the rows the model
// exposes and their order.
QStringList shown(const PosterModel& model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles << model.data(model.index(row), PosterModel::TitleRole).toString();
    return titles;
}

} // namespace

TEST(PosterModel, ChangesOnlyTheRowsThatDiffer)
{
    PosterModel model;
    // Attached before the first fill so that every later insertion, removal and change is checked;
    // in fatal mode an inconsistent signal or index aborts the test run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems(films({ "Amélie", "La Haine", "Les Intouchables", "Mommy" }));

    // The spies start after the first fill, so their counts cover only the update that follows.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // One title added in the middle, one removed at the end, one changed at the start.
    QList<LibraryItem> next = films({ "Amélie", "La Haine", "Lupin", "Les Intouchables" });
    // Row 0 keeps its title and position and differs only in user data, which must come out as a
    // data change and not as a removal and insertion.
    next[0].userData.favorite = true;
    model.setItems(next);

    EXPECT_EQ(shown(model), QStringList({ "Amélie", "La Haine", "Lupin", "Les Intouchables" }));
    EXPECT_EQ(reset.count(), 0);
    // An assertion, since the next lines index the first recorded signal. Its first two arguments
    // are the top-left and bottom-right cells, both on row 0 when a single row changed.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 0);
    EXPECT_TRUE(model.data(model.index(0), PosterModel::FavoriteRole).toBool());
    // The middle from "Lupin" on is replaced: "Les Intouchables" and "Mommy" go, two come.
    EXPECT_EQ(removed.count() + inserted.count(), 2);
    EXPECT_EQ(model.indexOf(QStringLiteral("media-Lupin")), 2);
    EXPECT_EQ(model.idAt(3), "media-Les Intouchables");
    // Row 4 is one past the end of the four titles, and an out-of-range row gives an empty id.
    EXPECT_EQ(model.idAt(4), "");

    // The same list again changes nothing.
    changed.clear();
    model.setItems(next);
    EXPECT_EQ(changed.count(), 0);

    model.setItems({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(PosterModel, RolesCarryWhatTheCardsDraw)
{
    PosterModel model;
    LibraryItem show = series("Le Bureau des légendes", 2015);
    const VideoFile first = addFile(show, 1, 1, QStringLiteral("Le Pilote"));
    addFile(show, 1, 2);
    // Stopped at 1200 of 3000 seconds, the first episode has 1800 left, hence the 30 minutes
    // expected below. It is also the episode that the resume title and the S01E01 label refer to.
    setProgress(show, first, 1200, 3000);
    show.media.posterURL = QStringLiteral("http://127.0.0.1/bureau.jpg");
    show.media.metadataState = MetadataState::failed;
    model.setItems({ show });

    const QModelIndex row = model.index(0);
    EXPECT_EQ(model.data(row, PosterModel::CaptionRole), "2015 · 2 ép.");
    EXPECT_EQ(model.data(row, PosterModel::SymbolRole), "tv");
    EXPECT_EQ(model.data(row, PosterModel::PosterURLRole), "http://127.0.0.1/bureau.jpg");
    // No backdrop was set on the show, and the role then gives an empty string.
    EXPECT_EQ(model.data(row, PosterModel::BackdropURLRole), "");
    EXPECT_EQ(model.data(row, PosterModel::PlayTitleRole), "Reprendre");
    EXPECT_EQ(model.data(row, PosterModel::EpisodeLabelRole), "S01E01 · Le Pilote");
    EXPECT_EQ(model.data(row, PosterModel::RemainingRole), "30 min restantes");
    EXPECT_TRUE(model.data(row, PosterModel::UnidentifiedRole).toBool());
    EXPECT_FALSE(model.data(row, PosterModel::WatchedRole).toBool());
    EXPECT_GT(model.data(row, PosterModel::ProgressRole).toDouble(), 0);
}

// Adds nothing to the fixture; it gives these store-backed tests a suite name of their own.
class PosterModelStoreTest : public LibraryStoreFixture
{
};

TEST_F(PosterModelStoreTest, FollowsTheStoresListWithinItsLimit)
{
    const Media first = addMedia(QStringLiteral("Amélie"));
    addMedia(QStringLiteral("Le Bureau des légendes"), MediaKind::series);
    addMedia(QStringLiteral("Bac Nord"));
    open();

    PosterModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setStore(store.get());
    model.setList(PosterModel::Source::Movies);
    // Three media were added, but the series does not belong to the movies list.
    EXPECT_EQ(model.rowCount(), 2);

    model.setLimit(1);
    EXPECT_EQ(model.rowCount(), 1);
    // Zero lifts the limit instead of emptying the list: the film looked up below must still have
    // a row.
    model.setLimit(0);

    // The model is not given its list again and no event loop runs before the check, so the
    // store's change has to reach the row during this call.
    store->toggleFavorite(itemOf(first));
    const int row = model.indexOf(first.id);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(model.data(model.index(row), PosterModel::FavoriteRole).toBool());

    model.setList(PosterModel::Source::Favorites);
    EXPECT_EQ(shown(model), QStringList({ "Amélie" }));
}
