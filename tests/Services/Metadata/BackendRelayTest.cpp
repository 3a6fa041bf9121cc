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
    QString expected;
};

void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << c.name;
}

const AddressCase AddressCases[] = {
    { "absent", std::nullopt, BackendRelay::BuiltInBaseUrl },
    { "own", "https://projet.example.co/", "https://projet.example.co" },
    { "local", "http://127.0.0.1:54321", "http://127.0.0.1:54321" },
    { "notAnAddress", "pas une adresse", BackendRelay::BuiltInBaseUrl },
    { "withoutHost", "https://", BackendRelay::BuiltInBaseUrl },
    { "otherScheme", "ftp://projet.example.co", BackendRelay::BuiltInBaseUrl },
};

class BackendRelayAddressTest : public ::testing::TestWithParam<AddressCase>
{
protected:
    TestSandbox m_sandbox;
};

TEST_P(BackendRelayAddressTest, FollowsTheAccountAddressWhenItIsUsable)
{
    UserDefaults defaults;
    if (GetParam().stored)
        defaults.setValue(QStringLiteral("account.url"), *GetParam().stored);
    const AppSettings settings(defaults);

    const BackendRelay relay = BackendRelay::current(defaults, settings);

    EXPECT_EQ(relay.baseUrl, GetParam().expected);
    EXPECT_EQ(relay.functionBase(QStringLiteral("tmdb")), GetParam().expected + QStringLiteral("/functions/v1/tmdb"));
}

INSTANTIATE_TEST_SUITE_P(Addresses, BackendRelayAddressTest, ::testing::ValuesIn(AddressCases),
    [](const auto& info) { return std::string(info.param.name); });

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
