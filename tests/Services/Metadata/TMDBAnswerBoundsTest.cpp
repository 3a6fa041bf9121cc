// What a TMDB answer leaves the interface thread, whatever it holds: a page its first items up to
// a bound (TMDB's pages hold 20), a person their most recent credits. The answers are decoded on
// the thread pool (the HTTP client's tests).
#include "Services/Metadata/TMDBOperationRecords.h"
#include "TMDBClientFixture.h"

#include <functional>

using namespace MetadataClientTest;

namespace {

/// A page of `count` items, each `{"id":n,"<nameKey>":"n"}`.
QByteArray pageOfItems(int count, const QByteArray& nameKey)
{
    QByteArray items;
    for (int id = 1; id <= count; ++id)
        items += QByteArray(id > 1 ? "," : "") + R"({"id":)" + QByteArray::number(id) + R"(,")" + nameKey + R"(":")"
            + QByteArray::number(id) + R"("})";
    return R"({"page":1,"results":[)" + items + R"(],"total_results":)" + QByteArray::number(count) + "}";
}

struct PageCase
{
    const char* name;
    QString path;
    QByteArray nameKey;
    std::function<QCoro::Task<Result<qsizetype, HTTPError>>(const TMDBClient&)> count;
};

void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.name;
}

template <typename Item>
QCoro::Task<Result<qsizetype, HTTPError>> itemCount(QCoro::Task<Result<QList<Item>, HTTPError>> page)
{
    const Result<QList<Item>, HTTPError> items = co_await page;
    if (!items)
        co_return items.error();
    co_return items->size();
}

class TMDBPageBound : public TMDBClientTest, public ::testing::WithParamInterface<PageCase>
{
};

/// A credit of a film of `year`.
QByteArray creditOf(int id, int year)
{
    return R"({"id":)" + QByteArray::number(id) + R"(,"title":"F)" + QByteArray::number(id) + R"(","release_date":")"
        + QByteArray::number(year) + R"(-01-01"})";
}

} // namespace

TEST_P(TMDBPageBound, KeepsTheFirstItemsOfALongerPage)
{
    // A page of 5,000 items where TMDB sends 20: the 8 MiB cap holds about 60,000.
    service.route("GET", GetParam().path, FakeResponse::json(pageOfItems(5'000, GetParam().nameKey)));

    const Result<qsizetype, HTTPError> kept = drive(GetParam().count(client()), clock);

    ASSERT_TRUE(kept.ok()) << kept.error().description().toStdString();
    EXPECT_EQ(*kept, TMDBSearchResponse<TMDBMovieSummary>::MostResults);
}

INSTANTIATE_TEST_SUITE_P(Pages, TMDBPageBound,
    ::testing::Values(
        PageCase { "searchMovies", "/3/search/movie", "title",
            [](const TMDBClient& tmdb) { return itemCount(tmdb.searchMovies("Film", std::nullopt, 1)); } },
        PageCase { "searchSeries", "/3/search/tv", "name",
            [](const TMDBClient& tmdb) { return itemCount(tmdb.searchSeries("Série", std::nullopt, 1)); } },
        PageCase { "popularMovies", "/3/discover/movie", "title",
            [](const TMDBClient& tmdb) { return itemCount(tmdb.popularMovies(1)); } },
        PageCase { "searchPeople", "/3/search/person", "name",
            [](const TMDBClient& tmdb) { return itemCount(tmdb.searchPeople("Quelqu'un")); } }),
    [](const auto& info) { return std::string(info.param.name); });

using TMDBPersonBound = TMDBClientTest;

TEST_F(TMDBPersonBound, APersonKeepsTheirMostRecentCreditsInTMDBsOrder)
{
    // 100,000 credits: the oldest comes first, the newest last, the others in between.
    QByteArray cast = creditOf(1, 1850);
    for (int id = 2; id < 100'000; ++id)
        cast += "," + creditOf(id, 1900 + id % 100);
    cast += "," + creditOf(100'000, 2030);
    service.route("GET", "/3/person/7", FakeResponse::json(R"({"id":7,"name":"Quelqu'un"})"));
    service.route("GET", "/3/person/7/combined_credits", FakeResponse::json(R"({"id":7,"cast":[)" + cast + "]}"));

    const Result<TMDBClient::Filmography, HTTPError> person = drive(client().filmography(7), clock);

    ASSERT_TRUE(person.ok()) << person.error().description().toStdString();
    const QList<PersonRole>& roles = person->roles;
    ASSERT_EQ(roles.size(), TMDBFilmography::Credits::MostCredits);
    EXPECT_EQ(roles.constLast().title, "F100000");
    EXPECT_EQ(roles.constLast().year, 2030);
    EXPECT_TRUE(std::is_sorted(
        roles.begin(), roles.end(), [](const PersonRole& a, const PersonRole& b) { return a.tmdbID < b.tmdbID; }));
    EXPECT_TRUE(std::all_of(roles.begin(), roles.end(), [](const PersonRole& role) { return role.year >= 1990; }));
}
