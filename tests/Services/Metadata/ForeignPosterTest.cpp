#include "Services/Metadata/ForeignPoster.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct PosterCase
{
    const char* name;
    std::optional<QString> written;
    std::optional<QString> kept;
};

void PrintTo(const PosterCase& c, std::ostream* out)
{
    *out << c.name;
}

const QString Tmdb = u"https://image.tmdb.org/t/p/w342/affiche.jpg"_s;

const PosterCase PosterCases[] = {
    { "tmdb", Tmdb, Tmdb },
    { "tmdbHostInCapitals", u"https://IMAGE.TMDB.ORG/t/p/w342/affiche.jpg"_s, Tmdb },
    { "none", std::nullopt, std::nullopt },
    { "empty", u""_s, std::nullopt },
    { "plainHttp", u"http://image.tmdb.org/t/p/w342/affiche.jpg"_s, std::nullopt },
    { "localNetwork", u"http://192.168.1.20/traceur.jpg"_s, std::nullopt },
    { "loopback", u"http://127.0.0.1:9/traceur.png"_s, std::nullopt },
    { "lookalikeHost", u"https://image.tmdb.org.exemple.com/t/p/a.jpg"_s, std::nullopt },
    { "userInfoBeforeAnotherHost", u"https://image.tmdb.org\\@exemple.com/t/p/a.jpg"_s, std::nullopt },
    { "userInfo", u"https://moi@image.tmdb.org/t/p/a.jpg"_s, std::nullopt },
    { "port", u"https://image.tmdb.org:8443/t/p/a.jpg"_s, std::nullopt },
    { "otherPath", u"https://image.tmdb.org/autre/a.jpg"_s, std::nullopt },
    { "localFile", u"file:///etc/passwd"_s, std::nullopt },
    { "notAnAddress", u"affiche.jpg"_s, std::nullopt },
};

class ForeignPosterTest : public ::testing::TestWithParam<PosterCase>
{
};

TEST_P(ForeignPosterTest, OnlyTmdbsImageServerOverHttpsIsKept)
{
    EXPECT_EQ(ForeignPoster::kept(GetParam().written), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Addresses, ForeignPosterTest, ::testing::ValuesIn(PosterCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
