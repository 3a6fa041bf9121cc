// What a catalogue card does over a real library store and navigation state: the page it opens,
// the release picker request it makes and its wish-list mark.
#include "../ServicesFixture.h"
#include "Downloads/DiscoverCardModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// One card and one navigation state serve a whole test. The store has to be open before makeCard()
// runs, because that hands the card the pointer held at that moment.
class DiscoverCardTest : public ServicesFixture
{
protected:
    // The title fields are set by property name, so a renamed property still compiles:
    // QObject::setProperty() would return false and leave the card's own field as it was, which
    // shows up only in a later expectation. A second call repoints the same card, as the loop over
    // the cases does.
    void makeCard(MediaKind kind, const QString& localID = {})
    {
        card.setStore(store.get());
        card.setAppState(&appState);
        card.setTmdbID(693134);
        card.setProperty("title", QStringLiteral("Dune : Deuxième partie"));
        card.setProperty("originalTitle", QStringLiteral("Dune: Part Two"));
        card.setProperty("year", 2024);
        card.setProperty("posterURL", QStringLiteral("https://images.example/dune.jpg"));
        card.setKind(kind);
        card.setProperty("localID", localID);
    }

    DiscoverCardModel card;
};

TEST_F(DiscoverCardTest, ACardOpensTheLibraryPageOfAnOwnedTitleElseTheCataloguePageOfItsKind)
{
    open();
    struct Case
    {
        MediaKind kind;
        const char* localID;
        AppRoute expected;
    };
    const Case cases[] = {
        { MediaKind::movie, "", AppRoute::remote(693134, MediaKind::movie) },
        { MediaKind::series, "", AppRoute::remote(693134, MediaKind::series) },
        { MediaKind::movie, "media-1", AppRoute::media(QStringLiteral("media-1")) },
    };
    // The card and the path carry over from one case to the next, so only the last page of the
    // path belongs to the case at hand.
    for (const Case& c : cases) {
        makeCard(c.kind, QString::fromUtf8(c.localID));
        card.open();
        ASSERT_FALSE(appState.path().isEmpty());
        EXPECT_EQ(appState.path().last(), c.expected) << c.localID;
    }
}

TEST_F(DiscoverCardTest, DownloadAsksThePickerForTheWholeTitleOfTheCardsKind)
{
    open();
    makeCard(MediaKind::series);
    card.download();
    ASSERT_TRUE(appState.pendingDownload());
    const PendingDownload& request = *appState.pendingDownload();
    // The two empty optionals after the year are what makes this a request for the whole title.
    EXPECT_EQ(request.query,
        (ReleaseQuery { QStringLiteral("Dune : Deuxième partie"), QStringLiteral("Dune: Part Two"), 2024, std::nullopt,
            std::nullopt, MediaKind::series }));
    EXPECT_EQ(request.posterURL, QStringLiteral("https://images.example/dune.jpg"));
    EXPECT_FALSE(request.preferredFolder);

    // Copied by value: `request` refers into the navigation state, which the next download()
    // changes.
    const QUuid first = request.id;
    card.download();
    EXPECT_NE(appState.pendingDownload()->id, first) << "each request is new";
}

TEST_F(DiscoverCardTest, TheHeartPutsTheTitleOnTheWishListAndTakesItOffAgain)
{
    open();
    makeCard(MediaKind::movie);
    QSignalSpy redrawn(&card, &DiscoverCardModel::changed);
    EXPECT_FALSE(card.wished());
    EXPECT_EQ(card.wishToolTip(), "Ajouter aux favoris");

    card.toggleWish();
    EXPECT_TRUE(card.wished());
    EXPECT_EQ(card.wishToolTip(), "Retirer des favoris");
    EXPECT_GE(redrawn.size(), 1);
    EXPECT_TRUE(store->isWished(693134, MediaKind::movie));
    // TMDB numbers films and series separately, so 693134 alone does not identify a title; a wish
    // needs the kind as well.
    EXPECT_FALSE(store->isWished(693134, MediaKind::series)) << "the wish is for the card's kind";

    card.toggleWish();
    EXPECT_FALSE(card.wished());
}
