// Trailer addresses, error messages and the page around the YouTube player.
#include "Services/Playback/Trailer.h"

#include <gtest/gtest.h>

// An identifier in the query's v item wins, and the path is read only when that item is missing or
// empty. Nothing at all comes back when neither gives one.
TEST(Trailer, IdentifiersComeFromTheWatchItemOrTheLastPathPiece)
{
    const std::vector<std::pair<QString, std::optional<QString>>> cases {
        { "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ" },
        { "https://www.youtube.com/watch?v=ab", "ab" }, // whatever its length
        { "https://www.youtube.com/watch?v=&feature=x", std::nullopt }, // empty: the path rule, "watch" is 5 long
        { "https://www.youtube.com/embed/dQw4w9WgXcQ", "dQw4w9WgXcQ" },
        { "https://www.youtube.com/x/embed/dQw4w9WgXcQ", "dQw4w9WgXcQ" },
        { "https://youtu.be/dQw4w9WgXcQ", "dQw4w9WgXcQ" },
        { "https://example.com/a/b/dQw4w9WgXcQ", std::nullopt }, // three pieces, none "embed"
        { "https://youtu.be/abcde", std::nullopt }, // 5 characters
        { "https://youtu.be/", std::nullopt }, { "http://exa mple.com/%zz", std::nullopt }, // not an address
    };
    for (const auto& [address, identifier] : cases)
        EXPECT_EQ(Trailer::videoIdentifier(address), identifier) << address.toStdString();
}

TEST(Trailer, OnlySafeIdentifiersReachAnAddressOrThePage)
{
    // The accepted shapes mark the limits: six characters pass, hyphen and underscore included,
    // while five or 65 are refused.
    EXPECT_TRUE(Trailer::isSafeIdentifier("dQw4w9WgXcQ"));
    EXPECT_TRUE(Trailer::isSafeIdentifier("a-b_c1"));
    EXPECT_FALSE(Trailer::isSafeIdentifier("abc12"));
    EXPECT_FALSE(Trailer::isSafeIdentifier(QString(65, 'a')));
    // A quote here would close the quoted videoId in the page's script, so one such character
    // refuses the whole identifier.
    EXPECT_FALSE(Trailer::isSafeIdentifier("abc'+alert(1)+'"));

    EXPECT_EQ(
        Trailer::watchAddress("https://youtu.be/dQw4w9WgXcQ"), QUrl("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
    // The v item decodes to x');alert(1)//. The lookup takes a v item of whatever form, so the
    // refusal has to come from the identifier check that follows it.
    EXPECT_EQ(Trailer::watchAddress("https://www.youtube.com/watch?v=x%27%29%3Balert(1)%2F%2F"), std::nullopt);
    EXPECT_EQ(Trailer::watchAddress("javascript:alert(1)"), std::nullopt);

    // A refused identifier still gives a page, with an empty videoId in it. The second check makes
    // sure that no part of the refused text is left elsewhere in the page.
    const QString hostile = Trailer::page("https://www.youtube.com/watch?v=x%27%29%3Balert(1)%2F%2F");
    EXPECT_TRUE(hostile.contains("videoId: '',"));
    EXPECT_FALSE(hostile.contains("alert"));
}

TEST(Trailer, ThePageHoldsTheIdentifierAndTheOriginBetweenQuotes)
{
    const QString page = Trailer::page("https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(page.contains("<meta charset=\"utf-8\">"));
    EXPECT_TRUE(page.contains("<div id=\"lecteur\"></div>"));
    EXPECT_TRUE(page.contains("https://www.youtube.com/iframe_api"));
    // The player is built on the element whose id is lecteur, so this name and the div's id above
    // must change together.
    EXPECT_TRUE(page.contains("new YT.Player('lecteur', {"));
    EXPECT_TRUE(page.contains("videoId: 'dQw4w9WgXcQ',"));
    EXPECT_TRUE(page.contains("origin: '" + Trailer::WebOrigin + "' }"));
    EXPECT_TRUE(page.contains(QStringLiteral("onError: function(e){ prévenir(e.data) }")));
    EXPECT_TRUE(page.contains("window.webkit.messageHandlers.vimbo.postMessage(code)"));
}

TEST(Trailer, ErrorCodesHaveFrenchMessages)
{
    EXPECT_EQ(Trailer::failureMessage(2), "Le lien de cette bande‑annonce est invalide.");
    EXPECT_EQ(Trailer::failureMessage(5), QStringLiteral("YouTube n'a pas pu démarrer la lecture ici."));
    EXPECT_EQ(Trailer::failureMessage(100), QStringLiteral("Cette bande‑annonce a été supprimée de YouTube."));
    // Two codes share one message: comparing them first lets the text be checked once, for 150.
    EXPECT_EQ(Trailer::failureMessage(101), Trailer::failureMessage(150));
    EXPECT_EQ(Trailer::failureMessage(150), "L'ayant droit n'autorise pas la lecture hors de YouTube.");
    // A code without a message of its own is shown by its number, sign included, as -1 shows.
    EXPECT_EQ(Trailer::failureMessage(3), "YouTube n'a pas pu jouer cette bande‑annonce (erreur 3).");
    EXPECT_EQ(Trailer::failureMessage(-1), "YouTube n'a pas pu jouer cette bande‑annonce (erreur -1).");
}
