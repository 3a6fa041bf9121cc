/*
 * Checks which replacement addresses for the metadata services are accepted, and which source wins
 * when several name one. A parameterised test stores each candidate as the TMDB API preference and
 * compares whether a replacement comes back with the expected flag. A second test resolves the
 * whole set of endpoints from an environment variable, two preferences and the defaults. Both
 * create a TestSandbox before the UserDefaults they write to.
 */
#include "App/MetadataAddresses.h"

#include "Persistence/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Address
{
    const char* given;
    bool taken;
};

// GoogleTest finds this by argument-dependent lookup, so a failure prints the quoted address
// instead of the struct's bytes.
void PrintTo(const Address& address, std::ostream* os)
{
    *os << '"' << address.given << '"';
}

class ReplacementAddress : public testing::TestWithParam<Address>
{
protected:
    TestSandbox sandbox;
    UserDefaults defaults;
};

// A preference could otherwise send the user's keys to any host.
TEST_P(ReplacementAddress, OnlyALoopbackWebAddressIsTaken)
{
    defaults.setValue(MetadataAddresses::TmdbApi.preference, QString::fromUtf8(GetParam().given));

    const std::optional<QString> taken = MetadataAddresses::replacement(MetadataAddresses::TmdbApi, defaults);

    EXPECT_EQ(taken.has_value(), GetParam().taken) << GetParam().given;
}

INSTANTIATE_TEST_SUITE_P(MetadataAddresses, ReplacementAddress,
    testing::Values(Address { "http://127.0.0.1:8123", true }, Address { "http://localhost:8123/", true },
        Address { "https://[::1]:8443", true }, Address { "http://127.0.0.2", true },
        Address { "https://api.example.org", false }, Address { "http://127.0.0.1.example.org", false },
        Address { "ftp://127.0.0.1", false }, Address { "127.0.0.1:8123", false }, Address { "", false }),
    [](const testing::TestParamInfo<Address>& info) { return "address" + std::to_string(info.index); });

TEST(MetadataAddresses, TheEnvironmentComesBeforeThePreferencesAndUnnamedOnesStayReal)
{
    TestSandbox sandbox;
    UserDefaults defaults;
    AppSettings settings(defaults);
    defaults.setValue(MetadataAddresses::TmdbApi.preference, u"http://127.0.0.1:1111"_s);
    defaults.setValue(MetadataAddresses::OmdbApi.preference, u"http://127.0.0.1:2222"_s);
    qputenv(MetadataAddresses::TmdbApi.environment, "http://127.0.0.1:3333");

    const MetadataEndpoints endpoints = MetadataAddresses::endpoints(defaults, settings);
    // The variable belongs to the whole process, so it goes before the expectations and later
    // tests do not inherit it.
    qunsetenv(MetadataAddresses::TmdbApi.environment);

    EXPECT_EQ(endpoints.tmdbApiBase, u"http://127.0.0.1:3333"_s);
    EXPECT_EQ(endpoints.omdbApiBase, u"http://127.0.0.1:2222"_s);
    EXPECT_EQ(endpoints.tmdbImageBase, MetadataEndpoints().tmdbImageBase);
    EXPECT_EQ(endpoints.relay, BackendRelay::current(defaults, settings));
}

} // namespace
