// The personal review block: rating saved at once, review saved after a second of quiet.
#include "Detail/ReviewEditor.h"

#include "LibraryStoreFixture.h"

#include <QLocale>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Time is the fixture's clock, so the waits of the editor end only when a test advances it; no
// test here really sleeps.
class ReviewEditorTest : public LibraryStoreFixture
{
protected:
    void SetUp() override
    {
        // The status line spells out a date, whose month name follows the default locale. That
        // locale belongs to the whole process, so TearDown() puts the C locale back for the tests
        // that follow.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        film = addMedia(u"Drive"_s);
        open();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Each call makes a new editor on the same film, as leaving the title and coming back would.
    std::unique_ptr<ReviewEditor> editor() { return std::make_unique<ReviewEditor>(*store, clock, film.id); }
    [[nodiscard]] UserData stored() { return itemOf(film).userData; }
    void storeReview(const QString& text)
    {
        ASSERT_TRUE(store->persist(UserData { film.id, true, false, 6, text, clock.now() }));
    }
    void refuseWrites()
    {
        // The trigger makes SQLite abort every insert into the table, which gives a real database
        // failure that a test can lift again by dropping the trigger.
        exec(u"CREATE TRIGGER refuse BEFORE INSERT ON user_data BEGIN SELECT RAISE(ABORT, 'refusé'); END;"_s);
    }

    Media film;
};

TEST_F(ReviewEditorTest, TypingSavesOneSecondAfterTheLastChangeThenShowsSavedThenTheDate)
{
    auto review = editor();
    review->setDraft(u"Tr"_s);
    clock.advance(600ms);
    review->setDraft(u"Très beau "_s);
    EXPECT_EQ(review->statusText(), u"Enregistrement…"_s);

    // 1500 ms have passed since the first change but only 900 since the second, so nothing is due
    // yet.
    clock.advance(900ms); // the second restarted at the last change
    EXPECT_FALSE(stored().comment);
    EXPECT_EQ(review->statusText(), u"Enregistrement…"_s);

    // Completes the 1000 ms counted from the last change.
    clock.advance(100ms);
    EXPECT_EQ(stored().comment, u"Très beau"_s); // stored trimmed
    EXPECT_EQ(review->draft(), u"Très beau "_s); // the editor keeps what was typed
    EXPECT_EQ(review->statusText(), u"Enregistré"_s);

    // The confirmation is brief: 2.5 seconds after the save it has given way to the date of the
    // change.
    clock.advance(2500ms);
    EXPECT_EQ(review->statusText(), u"Modifiée le 13 décembre 2026"_s);
}

TEST_F(ReviewEditorTest, LoadingTheStoredReviewSavesNothing)
{
    storeReview(u"Culte"_s);
    const UserData before = stored();
    // Moves the clock away from the stored date, so that a needless save would show as a different
    // `updatedAt` in the comparison at the end.
    clock.advance(1h);

    auto review = editor();
    clock.advance(5s);

    EXPECT_EQ(review->draft(), u"Culte"_s);
    EXPECT_FALSE(review->isEditing());
    EXPECT_EQ(stored(), before);
}

TEST_F(ReviewEditorTest, ADraftBackToTheStoredTextWithdrawsTheWaitingSave)
{
    storeReview(u"Culte"_s);
    const UserData before = stored();
    auto review = editor();

    review->setDraft(u"Cult"_s);
    // The text equals the stored one again, so the save begun by "Cult" has to be withdrawn;
    // neither the elapsed wait nor flush() may write, as that would change the date.
    review->setDraft(u"Culte"_s);
    EXPECT_FALSE(review->isEditing());
    clock.advance(2s);
    review->flush();

    EXPECT_EQ(stored(), before);
}

TEST_F(ReviewEditorTest, LeavingWithinTheSecondSavesAtOnceAndTheLateWaitWritesNothing)
{
    auto review = editor();
    review->setDraft(u"Lent"_s);
    clock.advance(300ms);
    // Only 300 ms have passed, so the save comes from flush() and not from the wait.
    review->flush();
    EXPECT_EQ(stored().comment, u"Lent"_s);

    // The editor is destroyed before its one-second wait would have ended; advancing five seconds
    // passes that moment and shows that nothing is written or touched by then.
    review.reset();
    clock.advance(5s);
    EXPECT_EQ(stored().comment, u"Lent"_s);

    auto back = editor();
    EXPECT_EQ(back->draft(), u"Lent"_s);
}

TEST_F(ReviewEditorTest, ABlankReviewIsStoredAsNoneAndShowsNoDate)
{
    storeReview(u"Bof"_s);
    auto review = editor();
    // Spaces and a line break trim to nothing, which is stored as an absent comment rather than an
    // empty text.
    review->setDraft(u"  \n "_s);
    clock.advance(1s);
    EXPECT_FALSE(stored().comment);
    clock.advance(3s);
    EXPECT_EQ(review->statusText(), QString());
}

TEST_F(ReviewEditorTest, AFailedSaveNeverShowsSavedAndIsTriedAgainOnLeaving)
{
    auto review = editor();
    refuseWrites();
    review->setDraft(u"Perdu ?"_s);
    clock.advance(1s);

    // The store still has no comment, and the failure is told in the store's banner instead of the
    // editor's status.
    EXPECT_FALSE(stored().comment);
    EXPECT_FALSE(review->justSaved());
    EXPECT_NE(review->statusText(), u"Enregistré"_s);
    EXPECT_TRUE(store->banner()->text().startsWith(u"Impossible d'enregistrer : "_s));

    exec(u"DROP TRIGGER refuse"_s);
    // The one-second wait is already spent, so the draft must still count as unsaved for flush()
    // to write it.
    review->flush();
    EXPECT_EQ(stored().comment, u"Perdu ?"_s);
}

TEST_F(ReviewEditorTest, RatingIsSavedAtOnceAndSurvivesAWaitingReviewSave)
{
    auto review = editor();
    review->setDraft(u"Nerveux"_s);
    // Ratings are kept in half stars: 5 is stored and shown as 2.5 out of 5.
    review->setRating(5);
    EXPECT_EQ(stored().rating, 5);
    EXPECT_EQ(review->ratingText(), u"2.5 / 5"_s);
    EXPECT_TRUE(review->isEditing()); // a rating leaves the review's status alone

    // The review's save comes after the rating's and writes to the same user data, so it must
    // carry the new rating along instead of the one known when typing began.
    clock.advance(1s);
    EXPECT_EQ(stored().rating, 5);
    EXPECT_EQ(stored().comment, u"Nerveux"_s);

    // Zero clears the rating: it is stored as absent and shows no figure.
    review->setRating(0);
    EXPECT_FALSE(stored().rating);
    EXPECT_EQ(review->ratingText(), QString());
}

TEST_F(ReviewEditorTest, ARatedTitleWithoutReviewShowsTheFigureAndNoStatus)
{
    auto review = editor();
    review->setRating(10);
    EXPECT_EQ(review->ratingText(), u"5.0 / 5"_s);
    EXPECT_EQ(review->statusText(), QString());
}

// The account keeps a review of 20,000 characters: a longer text (pasted, say) is cut there as it
// is typed, the field shows what is kept and says why, and a text back under the bound clears it.
TEST_F(ReviewEditorTest, AReviewPastTheAccountsBoundIsCutThereAndSaysSo)
{
    auto review = editor();
    QSignalSpy drafts(review.get(), &ReviewEditor::draftChanged);
    // 19,999 letters and the accented one make exactly 20,000 characters. The emoji after them is
    // a surrogate pair, so a cut must remove both units together.
    const QString bound = QString(19'999, u'a') + u"é"_s;
    const QString past = bound + u"🎬"_s; // one character more, of two code units

    review->setDraft(past);
    EXPECT_EQ(review->draft(), bound);
    EXPECT_EQ(
        review->statusText(), u"Une critique tient en 20\u202f000 caractères\u00a0: la suite n'est pas gardée."_s);
    // The kept draft does not change this time, yet the signal is emitted again; otherwise the
    // field would go on showing the longer text.
    review->setDraft(past); // the field, still holding the longer text, is told again
    EXPECT_EQ(drafts.size(), 2);
    clock.advance(1s);
    EXPECT_EQ(stored().comment, bound);

    review->setDraft(u"Court"_s);
    EXPECT_EQ(review->statusText(), u"Enregistrement…"_s);
    clock.advance(1s);
    EXPECT_EQ(stored().comment, u"Court"_s);
}
