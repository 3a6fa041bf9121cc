// The proposal sheet: whom, when, and what happens to the proposal.
#include "Downloads/SharedDownloadProposal.h"
#include "SharedDownloadScreensFixture.h"

#include <QSignalSpy>

namespace {

// Drives the proposal sheet's model against the fixture's fake social server, then renders the
// sheet on it. Each test makes a fresh proposal with proposalFor, picks a friend with choose and,
// where the moment matters, sets it with setWhen; canPropose, errorText and when are the answers
// being checked. The service, the friend list and the test clock come from the fixture, whose
// SetUp has already signed "a" in and read the two friends. Sending is asynchronous: propose
// returns at once and the outcome is known once isSending falls back to false.
class SharedDownloadProposalTest : public SharedDownloadScreensFixture
{
protected:
    // The query's title and year differ from the release's raw title, so the explanation checked
    // below shows which of the two the sheet quotes.
    std::unique_ptr<SharedDownloadProposal> proposalFor(const QString& link)
    {
        ReleaseResult release;
        release.title = u"Dune.Part.Two.2024.MULTi.1080p.WEB"_s;
        release.source = u"Nyaa"_s;
        release.link = link;
        ReleaseQuery query;
        query.title = u"Dune : deuxième partie"_s;
        query.year = 2024;
        return std::make_unique<SharedDownloadProposal>(*shared, *social, release, query,
            u"https://image.tmdb.org/t/p/w500/dune.jpg"_s, clock);
    }
    [[nodiscard]] static QVariantMap friendAt(const SharedDownloadProposal& proposal, int index)
    {
        return proposal.friends().at(index).toMap();
    }
    [[nodiscard]] qsizetype inserts() const { return requestsTo("POST", SharedRows); }
};

TEST_F(SharedDownloadProposalTest, AFriendMustBeChosenAndTheReleaseAMagnet)
{
    struct Case
    {
        const char* what;
        QString link;
        const char* chosen;
        bool canPropose;
        bool refused;
    };
    // The fixture plants "b" and "c" as friends, so "x" is unknown and leaves the proposal without
    // a recipient, but without the magnet message either. The last two rows choose a valid friend,
    // so the link alone is what blocks them.
    const std::vector<Case> cases {
        { "nobody chosen", Magnet, nullptr, false, false },
        { "Bob chosen", Magnet, "b", true, false },
        { "a stranger cannot be chosen", Magnet, "x", false, false },
        { "a torrent file's address", u"https://indexeur.example/telecharger/42?cle=secrete"_s, "b", false, true },
        { "a path on this computer", u"/home/anna/film.torrent"_s, "b", false, true },
    };
    for (const Case& step : cases) {
        const auto proposal = proposalFor(step.link);
        // A null choice skips the call altogether, which tests the initial state and not the
        // choice of an empty id.
        if (step.chosen)
            proposal->choose(QString::fromLatin1(step.chosen));
        EXPECT_EQ(proposal->canPropose(), step.canPropose) << step.what;
        EXPECT_EQ(proposal->errorText().startsWith(u"Seules les releases à lien magnet"_s), step.refused)
            << step.what << ": " << proposal->errorText().toStdString();
    }
    const auto proposal = proposalFor(Magnet);
    // Chloé first, then Bob: the second call has to replace the first, leaving one friend marked.
    proposal->choose(u"c"_s);
    proposal->choose(u"b"_s);
    EXPECT_EQ(friendAt(*proposal, 0).value(u"label"_s), u"@bob"_s);
    EXPECT_EQ(friendAt(*proposal, 0).value(u"chosen"_s), true);
    EXPECT_EQ(friendAt(*proposal, 1).value(u"chosen"_s), false) << "the choice moves";
    EXPECT_TRUE(
        proposal->explanation().startsWith(u"Vous lancerez « Dune : deuxième partie (2024) » en même temps."_s));
}

TEST_F(SharedDownloadProposalTest, TheMomentStartsAnHourAheadAndNeverBeforeNow)
{
    const auto proposal = proposalFor(Magnet);
    // The sheet works in local time, so the expected day is counted from the local date, which can
    // differ from the UTC one around midnight.
    const QDateTime local = clock.now().toLocalTime();
    EXPECT_EQ(proposal->when(), clock.now().addSecs(3600).toLocalTime());
    EXPECT_EQ(proposal->dayChoices().size(), SharedDownloadProposal::Days);
    EXPECT_EQ(proposal->dayChoices().first(), u"Aujourd'hui"_s);
    EXPECT_EQ(proposal->dayChoices().at(1), u"Demain"_s);

    // The arguments are a day index, an hour and a minute; index 2 is two days after the local
    // today.
    proposal->setWhen(2, 21, 30);
    EXPECT_EQ(proposal->when(), QDateTime(local.date().addDays(2), QTime(21, 30)));
    EXPECT_EQ(proposal->dayIndex(), 2);

    // Today at 00:00 cannot be later than now. With a clock at 15:20, the result is 15:20 and not
    // midnight.
    proposal->setWhen(0, 0, 0);
    EXPECT_EQ(proposal->when(), local) << "a moment already past becomes now";
}

TEST_F(SharedDownloadProposalTest, ASentProposalClosesTheSheetAFailedOneShowsWhy)
{
    const auto proposal = proposalFor(Magnet);
    QSignalSpy closing(proposal.get(), &SharedDownloadProposal::closeRequested);
    proposal->choose(u"b"_s);
    proposal->setWhen(1, 21, 30);
    // The insert is answered with a 503, so propose takes its failure path.
    socialServer.route("POST", SharedRows, FakeResponse::json(R"({"message":"base indisponible"})", 503));

    proposal->propose();
    // Checked before the event loop runs again: the sheet is busy as soon as propose returns, and
    // a second press is refused meanwhile.
    EXPECT_TRUE(proposal->isSending());
    EXPECT_FALSE(proposal->canPropose());
    ASSERT_TRUE(until([&] { return !proposal->isSending(); }));
    // A failure must not ask for closing, or the error text would vanish with the sheet. The
    // chosen friend is kept, which is why canPropose comes back without another choose.
    EXPECT_EQ(closing.size(), 0);
    EXPECT_FALSE(proposal->errorText().isEmpty());
    EXPECT_TRUE(proposal->canPropose()) << "the user may press again";
}

TEST_F(SharedDownloadProposalTest, TheSheetRenders)
{
    const auto proposal = proposalFor(Magnet);
    proposal->choose(u"b"_s);
    proposal->setWhen(1, 21, 30);
    scene = std::make_unique<QmlScene>(&images, QSize(420, 420));
    LibraryActions::install(scene->engine(), socialServices());

    QQuickItem* sheet = scene->showFile(
        u"Downloads/SharedDownloadSheet.qml"_s, { { u"proposal"_s, QVariant::fromValue<QObject*>(proposal.get()) } });

    ASSERT_NE(sheet, nullptr);
    // One choice for each friend planted by the fixture, Bob and Chloé.
    EXPECT_EQ(QuickTree::named(sheet, u"friendChoice"_s).size(), 2);
    const QQuickItem* propose = find(sheet, "proposeButton");
    ASSERT_NE(propose, nullptr);
    EXPECT_TRUE(propose->isEnabled());
    // The sheet has to fit the height of the 420 by 420 scene made above.
    EXPECT_LE(sheet->implicitHeight(), 420);
    snapshot(u"shared-download-sheet"_s);
    // The proposal is a local of this test while the scene belongs to the fixture, so without the
    // reset the sheet would outlive the object it is bound to.
    scene.reset(); // before the proposal it shows
}

} // namespace
