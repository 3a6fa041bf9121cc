/*
 * Checks how a base address, a path and a query are joined into one address, with one table row
 * per case. Each row holds the encoded address expected, or nothing when the base cannot be used,
 * and a single parameterised test runs them all.
 */
#include "Services/Network/URL.h"

#include <gtest/gtest.h>

namespace {

struct BuildCase
{
    const char* name;
    QString base;
    QString path;
    // A QHash has no fixed order, so the sorted items in the expected addresses have to come from
    // URL::build.
    QHash<QString, std::optional<QString>> query;
    std::optional<QString> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BuildCase.
void PrintTo(const BuildCase& c, std::ostream* out)
{
    *out << c.name;
}

const BuildCase BuildCases[] = {
    { "pathUnderBasePath", "https://api.example.org/3/", "movie/550", {}, "https://api.example.org/3/movie/550" },
    { "relayPathKept", "https://backend.example.org/functions/v1/tmdb", "/3/tv/1399", {},
        "https://backend.example.org/functions/v1/tmdb/3/tv/1399" },
    { "finalSlashDropped", "https://api.example.org/x/", "", {}, "https://api.example.org/x" },
    { "rootPath", "https://api.example.org", "/", {}, "https://api.example.org/" },
    { "addressUnchanged", "https://api.example.org", "", {}, "https://api.example.org" },
    { "itemsSortedEmptyOnesLeftOut", "https://api.example.org", "/3/discover/movie",
        { { "page", "2" }, { "api_key", "k" }, { "year", std::nullopt }, { "region", "" }, { "language", "fr-FR" } },
        "https://api.example.org/3/discover/movie?api_key=k&language=fr-FR&page=2" },
    { "valuesFullyEncoded", "https://api.example.org", "/3/search/movie", { { "query", "Fast & Furious + 2 = été" } },
        "https://api.example.org/3/search/movie?query=Fast%20%26%20Furious%20%2B%202%20%3D%20%C3%A9t%C3%A9" },
    { "pathEncoded", "https://api.example.org", "/les évadés", {}, "https://api.example.org/les%20%C3%A9vad%C3%A9s" },
    { "baseQueryReplaced", "https://api.example.org/a?old=1", "", { { "new", "2" } },
        "https://api.example.org/a?new=2" },
    { "baseQueryRemoved", "https://api.example.org/a?old=1", "", {}, "https://api.example.org/a" },
    { "unparseableBase", "http://[::1", "/a", {}, std::nullopt },
    { "emptyBase", "", "/a", {}, std::nullopt },
};

class URLBuildTest : public ::testing::TestWithParam<BuildCase>
{
};

TEST_P(URLBuildTest, BuildsTheAddress)
{
    const BuildCase& c = GetParam();
    const std::optional<QUrl> url = URL::build(c.base, c.path, c.query);
    // Must stop the test on a mismatch, since the expected value is dereferenced below.
    ASSERT_EQ(url.has_value(), c.expected.has_value());
    if (url) {
        // The default form of toString decodes some escapes, which would hide what the encoding
        // rows check.
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), *c.expected);
    }
}

// Row names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, URLBuildTest, ::testing::ValuesIn(BuildCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
