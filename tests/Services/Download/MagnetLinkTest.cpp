#include "Services/Download/MagnetLink.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString Hash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

TEST(MagnetLink, InfoHashIsTheFortyHexDigitsAfterTheMarker)
{
    struct Case
    {
        QString text;
        std::optional<QString> hash;
    };
    const Case cases[] = {
        { "magnet:?xt=urn:btih:" + Hash + "&dn=Film", Hash },
        { "MAGNET:?XT=URN:BTIH:" + Hash.toUpper(), Hash },
        { "magnet:?dn=Film&xt=urn:btih:" + Hash, Hash },
        { "magnet:?xt=urn:btih:" + Hash + "ab&dn=Film", std::nullopt }, // more digits before the "&"
        { "magnet:?xt=urn:btih:ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", std::nullopt }, // base32
        { "magnet:?dn=Film", std::nullopt },
        { "magnet:?xt=urn:btih:" + Hash.left(39) + "g", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MagnetLink::infoHash(c.text), c.hash) << c.text.toStdString();
}

TEST(MagnetLink, ValidHashTrimsOnlySpacesAndTabs)
{
    struct Case
    {
        QString hash;
        bool valid;
    };
    const Case cases[] = {
        { " \t" + Hash + "  ", true },
        { Hash.toUpper(), true },
        { Hash + "\n", false },
        { QString(40, u'0'), false },
        { Hash.left(39), false },
        { Hash.left(39) + "z", false },
        { QString(), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MagnetLink::empreinteValide(c.hash), c.valid) << c.hash.toStdString();
}

TEST(MagnetLink, ComposedLinkEncodesAllButLettersAndDigitsThenListsTheTrackers)
{
    const QString link = MagnetLink::composer(Hash.toUpper(), QStringLiteral("Amélie 2001.mkv"));

    // The hash goes in as given; é stays, the space and the dot are encoded.
    EXPECT_TRUE(link.startsWith("magnet:?xt=urn:btih:" + Hash.toUpper() + "&dn=Amélie%202001%2Emkv&tr="));
    QString tail;
    for (const QString& tracker : MagnetLink::trackers())
        tail += "&tr=" + QString(tracker).replace(":", "%3A").replace("/", "%2F").replace(".", "%2E");
    EXPECT_TRUE(link.endsWith(tail)) << link.toStdString();
    EXPECT_EQ(MagnetLink::infoHash(link), Hash);
}

TEST(MagnetLink, TrackersAreFiveUdpAnnounceAddresses)
{
    ASSERT_EQ(MagnetLink::trackers().size(), 5);
    const QRegularExpression form(QStringLiteral("^udp://[a-z0-9.-]+:[0-9]+/announce$"));
    for (const QString& tracker : MagnetLink::trackers())
        EXPECT_TRUE(form.match(tracker).hasMatch()) << tracker.toStdString();
}

TEST(MagnetLink, NamesOfEveryScriptKeepTheirLettersAndLoseTheirPunctuation)
{
    struct Case
    {
        QString name;
        QString encoded;
    };
    const Case cases[] = {
        { QString(), QString() },
        { QStringLiteral("千と千尋の神隠し"), QStringLiteral("千と千尋の神隠し") },
        { QStringLiteral("Léon & Mathilda"), QStringLiteral("Léon%20%26%20Mathilda") },
        { QStringLiteral("a=b%c"), QStringLiteral("a%3Db%25c") },
        { QStringLiteral("e\u0301t\u00e9"), QStringLiteral("e\u0301t\u00e9") }, // a combining accent is a mark
        { QStringLiteral("’"), QStringLiteral("%E2%80%99") },
    };
    for (const Case& c : cases) {
        const QString link = MagnetLink::composer(Hash, c.name);
        EXPECT_TRUE(link.contains("&dn=" + c.encoded + "&tr=")) << link.toStdString();
    }
}

TEST(MagnetLink, HashCannotSmuggleParametersIntoTheLink)
{
    const QString link = MagnetLink::composer(QStringLiteral("abc&tr=udp://evil:1/announce"), QStringLiteral("x"));

    EXPECT_TRUE(link.startsWith("magnet:?xt=urn:btih:abc%26tr%3Dudp%3A%2F%2Fevil%3A1%2Fannounce&dn=x&tr="));
    EXPECT_EQ(link.count("&tr="), 5);
}

TEST(MagnetLink, OnlyWebAddressesAndMagnetsWithAProperHashAreHandedOn)
{
    struct Case
    {
        QString link;
        bool accepted;
    };
    const Case cases[] = {
        { "magnet:?xt=urn:btih:" + Hash + "&dn=Film", true },
        { "magnet:?xt=urn:btih:" + Hash.toUpper(), true },
        { "magnet:?xt=urn:btih:ABCDEFGHIJKLMNOPQRSTUVWXYZ234567&dn=Film", true },
        { "magnet:?xt=urn:btih:ABCDEFGHIJKLMNOPQRSTUVWXYZ234568", false }, // 8 is no base32 digit
        { "magnet:?xt=urn:btih:" + Hash.left(20), false },
        { "magnet:?dn=Film", false },
        { "https://indexer.example/dl/12.torrent?key=a", true },
        { "HTTP://indexer.example/dl", true },
        { "http:///etc/passwd", false },
        { "file:///home/user/.ssh/id_rsa", false },
        { "/etc/passwd", false },
        { "ftp://indexer.example/x.torrent", false },
        { "javascript:alert(1)", false },
        { QString(), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MagnetLink::isAcceptedLink(c.link), c.accepted) << c.link.toStdString();
}

// Base32 hashes are the same 160 bits: both spellings of one release name one transfer.
TEST(MagnetLink, BittorrentHashReadsOnlyMagnetLinksAndConvertsBase32)
{
    struct Case
    {
        QString link;
        std::optional<QString> hash;
    };
    const QString hex = QStringLiteral("c9e15763f722f23e98a29decdfae341b98d53056");
    const Case cases[] = {
        { QStringLiteral("magnet:?xt=urn:btih:") + hex.toUpper() + QStringLiteral("&dn=x"), hex },
        { QStringLiteral("MAGNET:?xt=urn:btih:zhqvoy7xelzd5gfctxwn7lrudomnkmcw"), hex },
        { QStringLiteral("magnet:?xt=urn:btih:ZHQVOY7XELZD5GFCTXWN7LRUDOMNKMCW"), hex },
        { QStringLiteral("magnet:?xt=urn:btih:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"),
            QStringLiteral("0000000000000000000000000000000000000000") },
        { QStringLiteral("magnet:?xt=urn:btih:ZHQVOY7XELZD5GFCTXWN7LRUDOMNKMC1"), std::nullopt },
        { QStringLiteral("magnet:?xt=urn:btih:") + hex.left(39), std::nullopt },
        { QStringLiteral("https://x.example/?xt=urn:btih:") + hex, std::nullopt },
        { QStringLiteral("xt=urn:btih:") + hex, std::nullopt },
        { QStringLiteral("magnet:?dn=") + hex, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MagnetLink::bittorrentHash(c.link), c.hash) << c.link.toStdString();
}

} // namespace
