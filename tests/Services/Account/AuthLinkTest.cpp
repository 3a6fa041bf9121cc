/*
 * Gives links to AuthLink::read and compares what it makes of them: a recovery with its token, a
 * confirmation, a failure with its text, or nothing at all. One table holds the cases and a
 * parameterised test runs each as a test of its own. A last test checks by itself how names and
 * values are gathered from the two halves of a link.
 */
#include "Services/Account/AuthLink.h"

#include <gtest/gtest.h>

namespace {

using Kind = AuthLink::Outcome::Kind;

struct LinkCase
{
    const char* name;
    QString link;
    // No value means the link calls for no reaction, which differs from a failure, whose text is
    // there to be told.
    std::optional<AuthLink::Outcome> expected;
};

// GoogleTest finds this function by the type of its argument and prints the case by name instead
// of dumping its bytes.
void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.name;
}

AuthLink::Outcome outcome(Kind kind, const QString& text = {})
{
    return AuthLink::Outcome { kind, text };
}

// Has to stand above the table, which copies it while the file's constants are initialised in
// order.
const QString NoToken = QStringLiteral("Le lien ne contient pas de jeton valide.");

// An error description comes before an error code, and both before the type. Escapes are decoded
// before plus signs become spaces: "%2Bfini" turns into "+fini", then " fini". A value starts
// after the first equals sign that follows the name, so "a=b==" stays whole.
const LinkCase LinkCases[] = {
    { "otherScheme", "https://vimbo.example/#access_token=t&type=recovery", std::nullopt },
    { "schemeInCapitals", "VIMBO://auth#access_token=t&type=recovery", std::nullopt },
    { "noParameters", "vimbo://auth", std::nullopt },
    { "recovery", "vimbo://auth#access_token=eyJ.abc.d-e&refresh_token=r&type=recovery",
        outcome(Kind::recovery, "eyJ.abc.d-e") },
    { "recoveryWithoutToken", "vimbo://auth#type=recovery", outcome(Kind::failure, NoToken) },
    { "recoveryWithEmptyToken", "vimbo://auth#access_token=&type=recovery", outcome(Kind::failure, NoToken) },
    { "errorDescriptionDecoded", "vimbo://auth#error=access_denied&error_description=Lien+exp%C3%A9r%C3%A9%2Bfini",
        outcome(Kind::failure, "Lien expéré fini") },
    { "errorDescriptionWinsOverType", "vimbo://auth?type=recovery&access_token=t&error_description=Refus",
        outcome(Kind::failure, "Refus") },
    { "errorAlone", "vimbo://auth#error=server_error&type=signup", outcome(Kind::failure, "server_error") },
    { "signupWithoutToken", "vimbo://auth#type=signup", outcome(Kind::confirmed) },
    { "magicLink", "vimbo://auth#type=magiclink", outcome(Kind::confirmed) },
    { "emailChange", "vimbo://auth?type=email_change", outcome(Kind::confirmed) },
    { "typeInCapitals", "vimbo://auth#type=Recovery&access_token=t", outcome(Kind::confirmed) },
    { "otherTypeWithToken", "vimbo://auth#type=invite&access_token=t", outcome(Kind::confirmed) },
    { "otherTypeWithoutToken", "vimbo://auth#type=invite", std::nullopt },
    { "queryWinsOverFragment", "vimbo://auth?access_token=depuis-la-requete#access_token=du-fragment&type=recovery",
        outcome(Kind::recovery, "depuis-la-requete") },
    { "lastOccurrenceWins", "vimbo://auth#type=recovery&access_token=un&access_token=deux",
        outcome(Kind::recovery, "deux") },
    { "valueHoldsEquals", "vimbo://auth#type=recovery&access_token=a=b==", outcome(Kind::recovery, "a=b==") },
    { "malformedEscapeKept", "vimbo://auth#type=recovery&access_token=a%zz%4", outcome(Kind::recovery, "a%zz%4") },
    { "ignoredPieces", "vimbo://auth#access_token&=t&type=&&error=", std::nullopt },
    { "leadingEqualsDropped", "vimbo://auth#=type=signup", outcome(Kind::confirmed) },
    { "nameNotDecoded", "vimbo://auth#access%5Ftoken=t&type=recovery", outcome(Kind::failure, NoToken) },
};

class AuthLinkTest : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(AuthLinkTest, SaysWhatTheLinkMeans)
{
    EXPECT_EQ(AuthLink::read(GetParam().link), GetParam().expected);
}

// The case names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Links, AuthLinkTest, ::testing::ValuesIn(LinkCases), [](const auto& info) { return std::string(info.param.name); });

TEST(AuthLinkParameters, GathersFragmentThenQuery)
{
    // "b" stands in both halves and the query's value replaces the fragment's. "=x" has no name
    // and "d" no value, so neither is kept.
    const QHash<QString, QString> found
        = AuthLink::parameters(QStringLiteral("vimbo://auth?b=requete&c=%C3%A9#a=fragment&b=fragment&=x&d"));

    const QHash<QString, QString> expected { { "a", "fragment" }, { "b", "requete" }, { "c", "é" } };
    EXPECT_EQ(found, expected);
}

} // namespace
