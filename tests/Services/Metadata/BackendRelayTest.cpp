#include "Services/Metadata/BackendRelay.h"

#include "Persistence/AppSettings.h"
#include "Persistence/SecretStore.h"
#include "Platform/UserDefaults.h"
#include "TestSandbox.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase
{
    const char* name;
    std::optional<QString> stored; ///< "account.url"
    std::optional<QString> expected; ///< the backend's origin; none: no relay at all
};

void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << c.name;
}

const AddressCase AddressCases[] = {
    { "absent", std::nullopt, std::nullopt },
    { "empty", "", std::nullopt },
    { "own", "https://projet.example.co/", "https://projet.example.co" },
    { "ownWithPath", " https://example.co/vimbo// ", "https://example.co/vimbo" },
    { "loopback", "http://127.0.0.1:54321", "http://127.0.0.1:54321" },
    { "loopbackIPv6", "http://[::1]:8000", "http://[::1]:8000" },
    { "localhost", "http://localhost:54321/", "http://localhost:54321" },
    { "plainHttpElsewhere", "http://projet.example.co", std::nullopt },
    { "plainHttpToTheNetwork", "http://192.168.1.20:8000", std::nullopt },
    { "notAnAddress", "pas une adresse", std::nullopt },
    { "withoutHost", "https://", std::nullopt },
    { "otherScheme", "ftp://projet.example.co", std::nullopt },
};

class BackendRelayAddressTest : public ::testing::TestWithParam<AddressCase>
{
protected:
    TestSandbox m_sandbox;
};

TEST_P(BackendRelayAddressTest, TakesTheAccountAddressOnlyWhenTheKeyMayGoThere)
{
    UserDefaults defaults;
    if (GetParam().stored)
        defaults.setValue(QStringLiteral("account.url"), *GetParam().stored);
    const AppSettings settings(defaults);

    const BackendRelay relay = BackendRelay::current(defaults, settings);

    EXPECT_EQ(relay.isConfigured(), GetParam().expected.has_value());
    EXPECT_EQ(relay.baseUrl, GetParam().expected.value_or(QString()));
    const std::optional<QString> function = relay.functionBase(QStringLiteral("tmdb"));
    EXPECT_EQ(
        function, GetParam().expected ? std::optional(*GetParam().expected + "/functions/v1/tmdb") : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Addresses, BackendRelayAddressTest, ::testing::ValuesIn(AddressCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackendRelay, AnAddressSetByHandIsCheckedToo)
{
    EXPECT_FALSE(BackendRelay {}.isConfigured());
    EXPECT_EQ(BackendRelay { QStringLiteral("http://backend.example.co") }.functionBase(QStringLiteral("omdb")),
        std::nullopt);
}

TEST(BackendRelay, SendsTheSettingsKeyUnlessTheCredentialsFileReplacesIt)
{
    TestSandbox sandbox;
    UserDefaults defaults;
    defaults.setValue(QStringLiteral("account.publishableKey"), QStringLiteral("sb_publishable_reglage"));
    const AppSettings settings(defaults);

    const BackendRelay fromSettings = BackendRelay::current(defaults, settings);
    ASSERT_TRUE(SecretStore::set(QStringLiteral("sb_publishable_remplacement"), QStringLiteral("supabase")).ok());
    const BackendRelay replaced = BackendRelay::current(defaults, settings);

    EXPECT_EQ(fromSettings.publishableKey, "sb_publishable_reglage");
    EXPECT_EQ(replaced.publishableKey, "sb_publishable_remplacement");
    const HTTPClient::Headers expected { { "apikey", "sb_publishable_remplacement" },
        { "Authorization", "Bearer sb_publishable_remplacement" } };
    EXPECT_EQ(replaced.headers(), expected);
}

} // namespace
