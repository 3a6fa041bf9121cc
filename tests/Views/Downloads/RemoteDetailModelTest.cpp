// The page of a catalogue title: its states (loading, page, failure, owned already, downloadable)
// over a real library store and navigation state, with a catalogue and indexers that answer after
// delays on the test clock, so that loads can be made to end in any order.
#include "Downloads/RemoteDetailModel.h"

#include "../ServicesFixture.h"

#include <QSignalSpy>
#include <deque>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

/// A catalogue and indexers whose calls each take the next scripted answer, given after its own
/// delay; a call with nothing scripted answers the last script again.
class FakeSources
{
public:
    template <typename T> struct Answer
    {
        T value;
        std::chrono::milliseconds delay { 1000 };
    };

    explicit FakeSources(Clock& clock)
        : m_clock(clock)
    {
    }

    std::deque<Answer<std::optional<Media>>> records;
    std::deque<Answer<Availability>> probes;
    std::optional<Availability> kept;
    QList<std::pair<MediaKind, qint64>> recordCalls;
    QList<ReleaseQuery> probeCalls;
    QList<ReleaseQuery> cacheCalls;

    RemoteDetailModel::Sources sources()
    {
        return {
            [this](MediaKind kind, qint64 id) {
                recordCalls.append({ kind, id });
                return after(m_clock, next(records));
            },
            [this](const ReleaseQuery& query) {
                cacheCalls.append(query);
                return kept;
            },
            [this](ReleaseQuery query) {
                probeCalls.append(query);
                return after(m_clock, next(probes));
            },
        };
    }

private:
    template <typename T> static Answer<T> next(std::deque<Answer<T>>& script)
    {
        EXPECT_FALSE(script.empty()) << "an unexpected call";
        if (script.empty())
            return {};
        Answer<T> answer = script.front();
        if (script.size() > 1)
            script.pop_front();
        return answer;
    }

    template <typename T> static QCoro::Task<T> after(Clock& clock, Answer<T> answer)
    {
        auto waiting = clock.sleep(answer.delay);
        co_await waiting;
        co_return answer.value;
    }

    Clock& m_clock;
};

Media record(qint64 tmdbID, const QString& title, MediaKind kind = MediaKind::movie)
{
    Media media;
    media.kind = kind;
    media.tmdbID = tmdbID;
    media.title = title;
    media.originalTitle = title;
    media.year = 2021;
    media.runtime = 155;
    media.posterURL = u"https://image.tmdb.org/t/p/w500/affiche.jpg"_s;
    return media;
}

ReleaseResult remoteRelease(const QString& name, std::optional<int> seeders)
{
    ReleaseResult result;
    result.title = name;
    result.seeders = seeders;
    return result;
}

Availability found(QList<ReleaseResult> results)
{
    return Availability { results, results, QDateTime::currentDateTimeUtc() };
}

QString rowValue(const RemoteDetailModel& page, const QString& label)
{
    for (const QVariant& row : page.infoRows()) {
        const QVariantMap cell = row.toMap();
        if (cell.value(u"label"_s) == label)
            return cell.value(u"value"_s).toString();
    }
    return {};
}

} // namespace

class RemoteDetailModelTest : public ServicesFixture
{
protected:
    RemoteDetailModelTest()
        : fake(clock)
    {
        open();
    }

    /// A page of `kind` for `tmdbID` over the fakes, on screen.
    std::unique_ptr<RemoteDetailModel> show(qint64 tmdbID, MediaKind kind = MediaKind::movie)
    {
        auto made = std::make_unique<RemoteDetailModel>();
        made->setTmdbID(tmdbID);
        made->setKind(kind);
        made->configure({ store.get(), &appState, fake.sources() });
        made->appeared();
        return made;
    }

    FakeSources fake;
};

TEST_F(RemoteDetailModelTest, ShowsTheRecordFirstThenWhatTheIndexersHave)
{
    fake.records = { { record(438631, u"Dune"_s), 1s } };
    fake.probes = { { found({ remoteRelease(u"Dune.2021.1080p"_s, 12), remoteRelease(u"Dune.2021.2160p"_s, 40) }), 3s } };
    const auto page = show(438631);

    EXPECT_TRUE(page->isLoading());
    EXPECT_EQ(page->columnTitle(), u"Chargement…"_s);
    clock.advance(1s);
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->columnTitle(), u"Dune"_s);
    // The page shows before the indexers answer: no count on the button, no availability row.
    EXPECT_EQ(page->downloadLabel(), u"Télécharger"_s);
    EXPECT_EQ(rowValue(*page, u"Disponibilité"_s), QString());

    clock.advance(3s);
    EXPECT_EQ(page->downloadLabel(), u"Télécharger — 2 versions"_s);
    EXPECT_EQ(rowValue(*page, u"Disponibilité"_s), u"2 versions, jusqu'à 40 sources"_s);
    ASSERT_EQ(fake.probeCalls.size(), 1);
    EXPECT_EQ(fake.probeCalls[0], (ReleaseQuery { u"Dune"_s, u"Dune"_s, 2021, {}, {}, MediaKind::movie }));
}

TEST_F(RemoteDetailModelTest, AFailedRecordAsksNoIndexerAndRetryingShowsThePage)
{
    fake.records = { { std::nullopt, 1s }, { record(603, u"Matrix"_s), 1s } };
    fake.probes = { { found({}), 1s } };
    const auto page = show(603);
    clock.advance(1s);

    EXPECT_FALSE(page->isLoading());
    EXPECT_FALSE(page->hasRecord());
    EXPECT_EQ(page->failureText(), RemoteDetailModel::FailureText);
    EXPECT_EQ(page->columnTitle(), u"Chargement…"_s);
    EXPECT_TRUE(fake.cacheCalls.isEmpty());
    EXPECT_TRUE(fake.probeCalls.isEmpty());

    page->disappeared(); // "Réessayer" does not depend on the page being on screen
    page->retry();
    EXPECT_TRUE(page->isLoading());
    clock.advance(1s);
    EXPECT_TRUE(page->hasRecord());
    clock.advance(1s);
    // A probe that finds nothing still ends the lookup.
    EXPECT_TRUE(page->hasAvailability());
    EXPECT_EQ(page->downloadLabel(), u"Télécharger"_s);
    EXPECT_EQ(rowValue(*page, u"Disponibilité"_s), u"Introuvable chez vos indexeurs"_s);
}

TEST_F(RemoteDetailModelTest, AKeptAvailabilityIsUsedWithoutSearching)
{
    fake.records = { { record(603, u"Matrix"_s), 1s } };
    fake.kept = found({ remoteRelease(u"The.Matrix.1999.1080p"_s, std::nullopt) });
    const auto page = show(603);
    clock.advance(1s);

    EXPECT_TRUE(fake.probeCalls.isEmpty());
    EXPECT_EQ(page->downloadLabel(), u"Télécharger — 1 version"_s);
    EXPECT_EQ(rowValue(*page, u"Disponibilité"_s), u"1 version, jusqu'à 0 source"_s);
}

TEST_F(RemoteDetailModelTest, TheRouteKindDecidesTheRecordAndTheQuery)
{
    // TMDB numbers films and series apart: a film bears the series' number too.
    addMedia(u"Un film au même numéro"_s, MediaKind::movie, 1399);
    reload();
    Media series = record(1399, u"Game of Thrones"_s, MediaKind::movie); // whatever the record says
    fake.records = { { series, 1s } };
    fake.probes = { { found({}), 1s } };
    const auto page = show(1399, MediaKind::series);
    clock.advance(2s);

    ASSERT_EQ(fake.recordCalls.size(), 1);
    EXPECT_EQ(fake.recordCalls[0].first, MediaKind::series);
    ASSERT_EQ(fake.probeCalls.size(), 1);
    EXPECT_EQ(fake.probeCalls[0].kind, MediaKind::series);
    EXPECT_FALSE(page->owned()) << "the film with that number is not this series";
    EXPECT_EQ(page->tmdbAddress(), u"https://www.themoviedb.org/tv/1399"_s);
    EXPECT_EQ(page->hero().value(u"symbol"_s), u"tv"_s);
    EXPECT_EQ(rowValue(*page, u"Durée d'un épisode"_s), u"2 h 35"_s);
}

TEST_F(RemoteDetailModelTest, AnOwnedTitleIsLoadedAndProbedAndFollowsTheLibrary)
{
    const Media owned = addMedia(u"Dune"_s, MediaKind::movie, 438631);
    addFile(owned, u"Dune.2021.mkv"_s);
    reload();
    fake.records = { { record(438631, u"Dune"_s), 1s } };
    fake.probes = { { found({ remoteRelease(u"Dune.2021.1080p"_s, 5) }), 1s } };
    const auto page = show(438631);
    clock.advance(2s);

    EXPECT_TRUE(page->owned());
    EXPECT_EQ(page->ownedSentence(),
        u"1 fichier dans votre médiathèque. Inutile de le télécharger à nouveau, sauf pour changer de version."_s);
    EXPECT_EQ(fake.probeCalls.size(), 1);
    EXPECT_EQ(page->downloadLabel(), u"Télécharger — 1 version"_s);

    QSignalSpy library(page.get(), &RemoteDetailModel::libraryChanged);
    addFile(owned, u"Dune.2021.2160p.mkv"_s);
    addFile(owned, u"Dune.2021.bonus.mkv"_s);
    reload();
    EXPECT_FALSE(library.isEmpty());
    EXPECT_TRUE(page->ownedSentence().startsWith(u"3 fichiers dans votre médiathèque. "_s));

    page->openLibraryPage();
    EXPECT_EQ(appState.path(), (QList<AppRoute> { AppRoute::media(owned.id) }));
}

TEST_F(RemoteDetailModelTest, ActionsRequestDownloadsAndToggleTheWishList)
{
    fake.records = { { record(438631, u"Dune"_s), 1s } };
    fake.probes = { { found({}), 1s } };
    const auto page = show(438631);
    clock.advance(2s);

    page->download();
    const std::optional<PendingDownload> first = appState.pendingDownload();
    page->download();
    ASSERT_TRUE(first && appState.pendingDownload());
    EXPECT_NE(first->id, appState.pendingDownload()->id);
    EXPECT_EQ(first->query, *page->releaseQuery());
    EXPECT_EQ(first->posterURL, record(1, {}).posterURL);
    EXPECT_EQ(first->preferredFolder, std::nullopt);

    EXPECT_EQ(page->wishLabel(), u"À regarder plus tard"_s);
    page->toggleWish();
    EXPECT_TRUE(store->isWished(438631, MediaKind::movie));
    EXPECT_EQ(page->wishLabel(), u"Retirer de ma liste"_s);
    EXPECT_EQ(page->wishSymbol(), u"bookmark.fill"_s);
    page->toggleWish();
    EXPECT_FALSE(store->isWished(438631, MediaKind::movie));
    EXPECT_EQ(page->wishSymbol(), u"bookmark"_s);
}

// A load replaced by a newer one (the page came back on screen) must not end the newer one's
// loading state, nor put its failure on the page.
TEST_F(RemoteDetailModelTest, AReplacedLoadChangesNothingWhenItEndsLate)
{
    fake.records = { { std::nullopt, 2s }, { record(603, u"Matrix"_s), 5s } };
    fake.probes = { { found({ remoteRelease(u"The.Matrix.1999"_s, 9) }), 1s } };
    const auto page = show(603);
    page->disappeared();
    page->appeared();

    clock.advance(2s); // the first load's failure arrives
    EXPECT_TRUE(page->isLoading());
    EXPECT_FALSE(page->errorText().has_value());
    clock.advance(3s);
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->columnTitle(), u"Matrix"_s);
}

// The route's kind changes while the film's probe is still out: its releases must not land on the
// series with the same TMDB number.
TEST_F(RemoteDetailModelTest, AProbeThatOutlivesAKindChangeIsDropped)
{
    fake.records = { { record(1399, u"Un film"_s), 1s }, { record(1399, u"Une série"_s, MediaKind::series), 1s } };
    fake.probes = { { found({ remoteRelease(u"Un.film.2021"_s, 50) }), 5s }, { found({}), 10s } };
    const auto page = show(1399, MediaKind::movie);
    clock.advance(1s);
    ASSERT_EQ(fake.probeCalls.size(), 1);

    page->setKind(MediaKind::series);
    clock.advance(1s);
    EXPECT_EQ(page->columnTitle(), u"Une série"_s);
    clock.advance(4s); // the film's probe ends
    EXPECT_FALSE(page->hasAvailability());
    EXPECT_EQ(page->downloadLabel(), u"Télécharger"_s);
    clock.advance(10s);
    EXPECT_EQ(rowValue(*page, u"Disponibilité"_s), u"Introuvable chez vos indexeurs"_s);
}
