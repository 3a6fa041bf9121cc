// The banner host's board: the sources stacked in order, each cleared at its source after its
// own display time unless it changed meanwhile.
#include "Components/BannerBoard.h"

#include "Design/AppTheme.h"
#include "Design/Palette.h"
#include "ServicesFixture.h"
#include "TitleFixtures.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSet>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

class BannerBoardTest : public ServicesFixture
{
protected:
    void SetUp() override
    {
        open();
        board.setClock(clock);
        board.setOnScreen(true);
        board.setStore(store.get());
        board.setPlayback(&playback);
    }

    void advance(std::chrono::milliseconds step)
    {
        clock.advance(step);
        QCoreApplication::processEvents();
    }

    QStringList texts() const
    {
        QStringList shown;
        for (int row = 0; row < board.rowCount(); ++row)
            shown << board.data(board.index(row), BannerBoard::TextRole).toString();
        return shown;
    }

    /// Publishes a playback error: the coordinator has no player, so it refuses any file.
    void failPlayback()
    {
        LibraryItem item = TitleFixtures::film("Amélie", 2001);
        playback.play(item, TitleFixtures::addFile(item), false);
        ASSERT_TRUE(playback.lastError());
    }

    BannerBoard board;
    QAbstractItemModelTester tester { &board, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(BannerBoardTest, LibraryBannerGoesAfterFourAndAHalfSeconds)
{
    store->postBanner(BannerMessage::Kind::success, QStringLiteral("« Amélie » ajouté aux favoris."));
    ASSERT_EQ(texts(), QStringList({ "« Amélie » ajouté aux favoris." }));
    EXPECT_EQ(board.data(board.index(0), BannerBoard::SymbolRole), "checkmark.circle.fill");

    advance(4499ms);
    EXPECT_TRUE(store->banner());
    advance(1ms);
    EXPECT_FALSE(store->banner());
    EXPECT_EQ(board.rowCount(), 0);
}

// A banner with a button waits for the user. A plain one posted over it (a scan's summary) goes on
// its own and leaves it standing beneath: what needs mending is never hidden by news. Only a newer
// banner to mend replaces it, and its own close button removes it.
TEST_F(BannerBoardTest, ABannerWithAButtonStaysUntilTheUserDealsWithIt)
{
    const auto toMend = [](const QString& text) {
        return BannerMessage(
            BannerMessage::Kind::warning, text, QStringLiteral("Ouvrir les Réglages"), QStringLiteral("metadonnees"));
    };
    store->postBanner(toMend(QStringLiteral("Clé manquante.")));
    ASSERT_EQ(board.rowCount(), 1);
    EXPECT_EQ(board.data(board.index(0), BannerBoard::ActionTitleRole), "Ouvrir les Réglages");
    EXPECT_EQ(board.data(board.index(0), BannerBoard::SettingsPageRole), "metadonnees");

    advance(60s);
    EXPECT_EQ(texts(), QStringList({ "Clé manquante." }));

    store->postBanner(BannerMessage::Kind::info, QStringLiteral("Médiathèque synchronisée — 1 ajout."));
    EXPECT_EQ(texts(), QStringList({ "Médiathèque synchronisée — 1 ajout.", "Clé manquante." }));
    EXPECT_EQ(board.data(board.index(0), BannerBoard::ActionTitleRole), "");
    store->postBanner(BannerMessage::Kind::info, QStringLiteral("Suivante"));
    advance(BannerBoard::LibraryDisplayTime);
    EXPECT_FALSE(store->banner());
    EXPECT_EQ(texts(), QStringList({ "Clé manquante." })) << "the news went, what needs mending stays";

    store->postBanner(BannerMessage::Kind::info, QStringLiteral("Encore"));
    store->postBanner(toMend(QStringLiteral("Relais en panne.")));
    EXPECT_EQ(texts(), QStringList({ "Relais en panne." })) << "a newer one to mend replaces it";

    store->postBanner(BannerMessage::Kind::info, QStringLiteral("Dernière"));
    board.dismiss(BannerBoard::Source::libraryStanding);
    EXPECT_EQ(texts(), QStringList({ "Dernière" }));
    EXPECT_FALSE(store->standingBanner());
}

TEST_F(BannerBoardTest, ANewerBannerKeepsItsFullTime)
{
    store->postBanner(BannerMessage::Kind::info, QStringLiteral("Première"));
    advance(3000ms);
    store->postBanner(BannerMessage::Kind::info, QStringLiteral("Seconde"));
    EXPECT_EQ(texts(), QStringList({ "Seconde" }));

    advance(1600ms); // the first one's wait ends here and must leave the second alone
    EXPECT_EQ(texts(), QStringList({ "Seconde" }));
    advance(2899ms);
    EXPECT_TRUE(store->banner());
    advance(1ms);
    EXPECT_FALSE(store->banner());
}

TEST_F(BannerBoardTest, SourcesStackInOrderAndGoOnTheirOwn)
{
    failPlayback();
    store->postBanner(BannerMessage::Kind::warning, QStringLiteral("Aucun fichier lisible pour « Lupin »."));
    const QString error = *playback.lastError();
    EXPECT_EQ(texts(), QStringList({ "Aucun fichier lisible pour « Lupin ».", error }));
    EXPECT_EQ(board.data(board.index(1), BannerBoard::KindRole).toInt(), int(BannerMessage::Kind::error));

    board.dismiss(BannerBoard::Source::library); // its close button removes that one only
    EXPECT_EQ(texts(), QStringList({ error }));

    advance(6999ms);
    EXPECT_EQ(texts(), QStringList({ error }));
    advance(1ms);
    EXPECT_FALSE(playback.lastError());
    EXPECT_EQ(board.rowCount(), 0);
}

// A failure is told in red, the library's and the player's alike, whatever the accent theme (its
// violet had an error look like any other news); the other kinds keep their own colours.
TEST_F(BannerBoardTest, AFailureHasTheErrorTone)
{
    failPlayback();
    store->postBanner(BannerMessage::Kind::error, QStringLiteral("Aucun fichier mis à la corbeille."));
    ASSERT_EQ(board.rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const QColor tone = board.data(board.index(row), BannerBoard::ToneRole).value<QColor>();
        EXPECT_EQ(tone, Palette::failure()) << row;
        EXPECT_TRUE(tone.hue() < 15 || tone.hue() > 345) << "red, not " << tone.name().toStdString();
        EXPECT_EQ(board.data(board.index(row), BannerBoard::SymbolRole), "xmark.octagon.fill");
    }
    EXPECT_NE(BannerBoard::tone(BannerMessage::Kind::error), AppThemes::accent(AppTheme::violet));
    QSet<QRgb> tones;
    for (const BannerMessage::Kind kind : { BannerMessage::Kind::info, BannerMessage::Kind::success,
             BannerMessage::Kind::warning, BannerMessage::Kind::error })
        tones.insert(BannerBoard::tone(kind).rgb());
    EXPECT_EQ(tones.size(), 4) << "each kind its own colour";
}

TEST_F(BannerBoardTest, AnErrorPublishedAgainAfterClearingStartsAgain)
{
    failPlayback();
    advance(5000ms);
    failPlayback(); // cleared then set again by the coordinator: a new error
    advance(5000ms);
    EXPECT_TRUE(playback.lastError());
    advance(2000ms);
    EXPECT_FALSE(playback.lastError());
}

// Behind the first run's wizard the host is out of sight: what is posted there waits, whole, for
// the library to show; once seen it keeps its deadline, even if the host is hidden again.
TEST_F(BannerBoardTest, ABannerPostedOutOfSightStartsItsTimeWhenItShows)
{
    board.setOnScreen(false);
    store->postBanner(
        BannerMessage::Kind::warning, QStringLiteral("Clé TMDB refusée — bascule sur le relais de Vimbo."));
    failPlayback();
    advance(60s);
    EXPECT_EQ(board.rowCount(), 2) << "nothing goes unseen";

    board.setOnScreen(true);
    advance(BannerBoard::LibraryDisplayTime - 1ms);
    EXPECT_TRUE(store->banner());
    board.setOnScreen(false);
    advance(1ms);
    EXPECT_FALSE(store->banner()) << "seen, it went at its time";
    EXPECT_TRUE(playback.lastError());
    advance(BannerBoard::ErrorDisplayTime);
    EXPECT_FALSE(playback.lastError());
}
