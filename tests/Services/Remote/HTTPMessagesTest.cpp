/*
 * Feeds request heads, targets, Range values and responses to the remote server's message code and
 * compares the results with tables of expected values. HTTPRequest::parse turns the bytes of a
 * head into a request and the head's length, or into nothing, while RequestHeadEnd finds that end
 * when the bytes come in pieces. A Range is judged in two ways: readable looks at its form alone,
 * and resolve also needs the file's size. No socket or server is involved and the tests share no
 * state, so each can run alone.
 */
#include "Services/Remote/ByteRange.h"
#include "Services/Remote/HTTPRequest.h"
#include "Services/Remote/HTTPResponse.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Query = QHash<QString, QString>;

// Lets the tables pass plain literals. A literal converted this way stops at its first NUL, which
// is why the case with a NUL builds its array with an explicit length.
std::optional<HTTPRequest::Parsed> parse(const QByteArray& bytes)
{
    return HTTPRequest::parse(bytes);
}

// Fills the header map directly, without parse, so the name has to be in lower case, as parse
// would have stored it.
HTTPRequest withAuthorization(const QString& value)
{
    HTTPRequest request;
    request.headers.insert(u"authorization"_s, value);
    return request;
}

} // namespace

TEST(HTTPRequestTest, AHeadEndsAtItsBlankLineAndTheBodyFollows)
{
    const QByteArray head = "GET /x HTTP/1.1\r\n\r\n";
    const std::optional<HTTPRequest::Parsed> parsed = parse(head + "corps");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->request.method, u"GET"_s);
    EXPECT_EQ(parsed->request.path, u"/x"_s);
    EXPECT_TRUE(parsed->request.query.isEmpty());
    EXPECT_TRUE(parsed->request.headers.isEmpty());
    // The length counts the blank line but not the body: 15 characters and two CR LF make 19, and
    // "corps" begins there.
    EXPECT_EQ(parsed->headerLength, head.size());

    // Lines that end in a bare LF are accepted too when the whole head uses them. The length is 16
    // for the first line, 8 for the Host line and 1 for the blank one, 25 in all.
    const std::optional<HTTPRequest::Parsed> bare = parse("GET /x HTTP/1.1\nHost: a\n\ncorps");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->request.path, u"/x"_s);
    EXPECT_EQ(bare->request.headers.value(u"host"_s), u"a"_s);
    EXPECT_EQ(bare->headerLength, 25);
}

TEST(HTTPRequestTest, IncompleteOrUnreadableHeadsAreNotRequests)
{
    // Each case fails for a reason of its own: the first two have no blank line yet, the next has
    // a single word, the fourth only blanks, the fifth a byte FF that never occurs in UTF-8, and
    // the last nothing at all.
    const QByteArray cases[] = {
        "GET /x HTTP/1.1\r\n",
        "GET /x HTTP/1.1\r\nHost: a\r\n",
        "GET\r\n\r\n",
        "   \r\n\r\n",
        "GET /\xff HTTP/1.1\r\n\r\n",
        "",
    };
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(parse(bytes)) << bytes.toStdString();
}

// The server looks for the head's end in each new piece only: at every piece, what it finds must be
// what a search of everything received so far finds, wherever the pieces are cut.
TEST(HTTPRequestTest, AHeadArrivingInPiecesEndsWhereTheWholeBytesSaySo)
{
    // In the fourth case the LF LF ends at byte 9 and the CR LF CR LF at byte 18. Fed byte by byte
    // the head ends at 9, but when all 18 bytes come at once it ends at 18. The sixth case never
    // ends, so both searches must stay empty to the last byte.
    const QByteArray cases[] = {
        "GET /x HTTP/1.1\r\nHost: a\r\n\r\ncorps",
        "GET /x HTTP/1.1\nHost: a\n\ncorps",
        "GET /x\nA: b\r\n\r\n",
        "GET /x\r\n\ncorps\r\n\r\n", // an LF LF that a later CR LF CR LF would win over, had it come with it
        "GET /x HTTP/1.1\r\nX: " + QByteArray(3000, 'y') + "\r\n\r\n",
        "GET /x HTTP/1.1\r\n\r",
        "\n\n",
        "\r\n\r\n",
    };
    // Everything received so far, searched whole.
    const auto wholeSearch = [](QByteArrayView received) -> std::optional<qsizetype> {
        // CR LF CR LF is looked for first and wins even over an LF LF that stands earlier. The
        // added 4 or 2 puts the end after the separator itself.
        if (const qsizetype at = received.indexOf("\r\n\r\n"); at >= 0)
            return at + 4;
        if (const qsizetype at = received.indexOf("\n\n"); at >= 0)
            return at + 2;
        return std::nullopt;
    };
    for (const QByteArray& bytes : cases) {
        // Pieces shorter than the four-byte separator cut it in different places, five bytes can
        // hold it whole, and the last size gives everything in one go.
        for (const qsizetype piece : { qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(5), bytes.size() }) {
            // The finder remembers what it has already searched, so each way of cutting starts
            // with a new one.
            RequestHeadEnd headEnd;
            std::optional<RequestHeadEnd::Found> found;
            std::optional<qsizetype> expected;
            // The length grows by one piece a turn and is capped at the total, as first() must not
            // go past the end. The test for the last turn comes after the search, so the complete
            // bytes are searched too.
            for (qsizetype received = std::min(piece, bytes.size());;
                 received = std::min(received + piece, bytes.size())) {
                const QByteArrayView prefix = QByteArrayView(bytes).first(received);
                found = headEnd.find(prefix);
                expected = wholeSearch(prefix);
                if (expected)
                    break;
                // As long as the whole search finds nothing, the finder must not announce an end
                // either.
                EXPECT_FALSE(found) << bytes.toStdString() << " " << piece;
                if (received == bytes.size())
                    break;
            }
            ASSERT_EQ(found.has_value(), expected.has_value()) << bytes.toStdString() << " " << piece;
            if (found) {
                EXPECT_EQ(found->headerLength, *expected) << bytes.toStdString() << " " << piece;
                // Given all the bytes again, the finder must keep its first answer. In the fourth
                // case cut byte by byte that is still 9, although a fresh search of the 18 bytes
                // would say 18.
                EXPECT_EQ(headEnd.find(bytes)->headerLength, *expected) << "once found, the same end";
            }
        }
    }
}

TEST(HTTPRequestTest, HeadersAreTrimmedAndLowerCased)
{
    // Several spaces may separate the words of the first line, and a value loses the blanks and
    // tabs around it. Only the first colon separates name from value, so "a:b" stays whole. The
    // Range passes because its unit is not bytes.
    const auto parsed = parse("GET  /x   HTTP/1.1\r\nX-Test:  a:b \r\nY:\td\t\r\nRange: items=0-1\r\n\r\n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->request.method, u"GET"_s);
    EXPECT_EQ(parsed->request.path, u"/x"_s);
    // Query is simply a hash of strings to strings, the type the headers have as well, so it
    // serves for the expected value here.
    EXPECT_EQ(parsed->request.headers,
        (Query { { u"x-test"_s, u"a:b"_s }, { u"y"_s, u"d"_s }, { u"range"_s, u"items=0-1"_s } }));
    // This Range has a capital letter, blanks around its numbers and two pieces, and must still
    // not count as malformed.
    EXPECT_TRUE(parse("POST /x\r\nContent-Length: 15\r\nRange: Bytes= 0-1 , 5-\r\n\r\n")) << "two words, no version";
}

// A head read one way here and another way by anything before the server or by the phone is
// refused whole: the server answers 400 at once rather than guess.
TEST(HTTPRequestTest, MalformedOrAmbiguousHeadsAreRefused)
{
    // Repeated Range, Authorization and Content-Length headers are refused even when both values
    // agree. The control characters are followed by a z because a hexadecimal digit there would be
    // read as part of the \x escape. In the last case 17 bytes of first line, 6 of header and 4 of
    // line ends make the length 27.
    const struct
    {
        const char* name;
        QByteArray head;
    } cases[] = {
        { "méthode en minuscules", "get /x HTTP/1.1\r\n\r\n" },
        { "méthode en casse mêlée", "Get /x HTTP/1.1\r\n\r\n" },
        { "tabulations dans la ligne de requête", "GET\t/x\tHTTP/1.1\r\n\r\n" },
        { "une tabulation avant la version", "GET /x\tHTTP/1.1\r\n\r\n" },
        { "une cible en deux mots", "GET /a b HTTP/1.1\r\n\r\n" },
        { "un blanc avant les deux-points", "GET /x HTTP/1.1\r\nRange : bytes=0-1\r\n\r\n" },
        { "une tabulation avant les deux-points", "GET /x HTTP/1.1\r\nRange\t: bytes=0-1\r\n\r\n" },
        { "deux Range", "GET /x HTTP/1.1\r\nRange: bytes=0-1\r\nRange: bytes=5-9\r\n\r\n" },
        { "deux Range de casses différentes", "GET /x HTTP/1.1\r\nRange: bytes=0-1\r\nrange: bytes=0-1\r\n\r\n" },
        { "deux Authorization", "GET /x HTTP/1.1\r\nAuthorization: Bearer a\r\nAuthorization: Bearer b\r\n\r\n" },
        { "deux Content-Length", "POST /x HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}" },
        { "plage signée", "GET /x HTTP/1.1\r\nRange: bytes=+5-9\r\n\r\n" },
        { "fin de plage signée", "GET /x HTTP/1.1\r\nRange: bytes=5-+9\r\n\r\n" },
        { "suffixe signé", "GET /x HTTP/1.1\r\nRange: bytes=-+9\r\n\r\n" },
        { "plage négative", "GET /x HTTP/1.1\r\nRange: bytes=-5-9\r\n\r\n" },
        { "plage illisible", "GET /x HTTP/1.1\r\nRange: bytes=abc-\r\n\r\n" },
        { "seconde plage illisible", "GET /x HTTP/1.1\r\nRange: bytes=0-1,x\r\n\r\n" },
        { "plage vide", "GET /x HTTP/1.1\r\nRange: bytes=\r\n\r\n" },
        { "longueur signée", "POST /x HTTP/1.1\r\nContent-Length: +2\r\n\r\n{}" },
        { "longueur négative", "POST /x HTTP/1.1\r\nContent-Length: -1\r\n\r\n" },
        { "longueur en liste", "POST /x HTTP/1.1\r\nContent-Length: 2, 2\r\n\r\n{}" },
        { "ligne repliée", "GET /x HTTP/1.1\r\nX-Test: a\r\n b\r\n\r\n" },
        { "en-tête précédé d'un blanc", "GET /x HTTP/1.1\r\n Range: bytes=0-1\r\n\r\n" },
        { "ligne sans deux-points", "GET /x HTTP/1.1\r\nsans deux-points\r\n\r\n" },
        { "nom vide", "GET /x HTTP/1.1\r\n: valeur\r\n\r\n" },
        { "LF seul parmi des CR LF", "GET /x\nY: z HTTP/1.1\r\nA: b\r\n\r\n" },
        { "CR seul parmi des LF", "GET /x HTTP/1.1\rA: b\nC: d\n\n" },
        { "caractère de contrôle dans une valeur", "GET /x HTTP/1.1\r\nX: a\x01z\r\n\r\n" },
        { "octet nul dans une valeur", QByteArray("GET /x HTTP/1.1\r\nX: a\0z\r\n\r\n", 27) },
    };
    // The message shows the case's name and not its head, which may hold control bytes.
    for (const auto& c : cases)
        EXPECT_FALSE(parse(c.head)) << c.name;
}

TEST(HTTPRequestTest, TargetsSplitIntoADecodedPathAndParameters)
{
    // A plus sign becomes a space before percent escapes are decoded, so "c%2Bd+e" gives "c+d e",
    // and in the path it stays a plus. For a repeated name the last value wins. Only the first
    // equals sign after a name splits it from its value, and leading ones are dropped, so "=x" is
    // the name x with an empty value. Escapes that are malformed or do not give UTF-8 stay as
    // written.
    const struct
    {
        QString target;
        QString path;
        Query query;
    } cases[] = {
        { u"/x?q=les+choses%20d%C3%A9j%C3%A0&serie=1&&serie=0"_s, u"/x"_s,
            { { u"q"_s, u"les choses déjà"_s }, { u"serie"_s, u"0"_s } } },
        { u"/x?a"_s, u"/x"_s, { { u"a"_s, u""_s } } },
        { u"/x?=x"_s, u"/x"_s, { { u"x"_s, u""_s } } },
        { u"/x?a=b=c"_s, u"/x"_s, { { u"a"_s, u"b=c"_s } } },
        { u"/x?a=%zz"_s, u"/x"_s, { { u"a"_s, u"%zz"_s } } },
        { u"/x?=="_s, u"/x"_s, {} },
        { u"/x?a%2Bb=c%2Bd+e"_s, u"/x"_s, { { u"a+b"_s, u"c+d e"_s } } },
        { u"/dossier/a%20b"_s, u"/dossier/a b"_s, {} },
        { u"/a+b"_s, u"/a+b"_s, {} },
        { u"/a%ff"_s, u"/a%ff"_s, {} },
        { u"/api/file/%00"_s, u"/api/file/"_s + QChar(0), {} },
        { u"/x?jeton=abc.def"_s, u"/x"_s, { { u"jeton"_s, u"abc.def"_s } } },
    };
    for (const auto& c : cases) {
        const auto [path, query] = HTTPRequest::decouperCible(c.target);
        EXPECT_EQ(path, c.path) << c.target.toStdString();
        EXPECT_EQ(query, c.query) << c.target.toStdString();
    }
}

TEST(HTTPRequestTest, TheBearerTokenIsTheRestAfterTheWordBearer)
{
    // The word matches in any case and the blanks after it are skipped, but the rest is kept
    // whole, so "x y" is one token. When nothing follows the word the result is no token, not an
    // empty one.
    const struct
    {
        QString value;
        std::optional<QString> token;
    } cases[] = {
        { u"bearer  abc"_s, u"abc"_s },
        { u"Bearer abc.def.ghi"_s, u"abc.def.ghi"_s },
        { u"BEARER x y"_s, u"x y"_s },
        { u"Basic abc"_s, std::nullopt },
        { u"Bearer"_s, std::nullopt },
        { u"Bearer    "_s, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(withAuthorization(c.value).bearerToken(), c.token) << c.value.toStdString();
    // A request without the header has no token either.
    EXPECT_EQ(HTTPRequest().bearerToken(), std::nullopt);
}

TEST(HTTPRequestTest, IntegersAreDecimalWithAnOptionalSignAndFitIn64Bits)
{
    // One table serves two functions: `value` is what decimalInteger gives. The two long numbers
    // are the largest 64-bit value and the one just after it, which must be refused and not wrap
    // round. The last case is a digit outside ASCII.
    const struct
    {
        QString text;
        std::optional<qint64> value;
    } cases[] = {
        { u"42"_s, 42 },
        { u"+3"_s, 3 },
        { u"-4"_s, -4 },
        { u"9223372036854775807"_s, std::numeric_limits<qint64>::max() },
        { u"9223372036854775808"_s, std::nullopt },
        { u""_s, std::nullopt },
        { u"+"_s, std::nullopt },
        { u"-"_s, std::nullopt },
        { u"+-1"_s, std::nullopt },
        { u"2.5"_s, std::nullopt },
        { u" 1"_s, std::nullopt },
        { u"deux"_s, std::nullopt },
        { u"١"_s, std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decimalInteger(c.text), c.value) << c.text.toStdString();
        // decimalDigits takes no sign, so its expected value is derived from the first character:
        // "42" gives 42 in both functions, "+3" gives 3 in one and nothing in the other. The empty
        // text is tested first because it has no first character.
        const bool digits = !c.text.isEmpty() && c.text[0] >= u'0' && c.text[0] <= u'9';
        EXPECT_EQ(decimalDigits(c.text), digits ? c.value : std::nullopt) << c.text.toStdString();
    }
}

TEST(ByteRangeTest, TheFirstRangeIsResolvedAgainstTheFileSize)
{
    using ByteRange::Resolved;
    using ByteRange::Unsatisfiable;
    // Three outcomes are told apart: a range with its first and last positions, both included, a
    // well-formed one the file cannot satisfy, and nothing when the header does not apply. "-200"
    // of 1000 bytes starts at 1000 - 200 = 800 and ends at 999. One unreadable piece spoils the
    // list, even after a usable "0-1". An empty file gives nothing for either range tried. In the
    // largest file the last position is its size minus one.
    const struct
    {
        // Without a value, the request had no Range header.
        std::optional<QString> header;
        qint64 size;
        std::optional<ByteRange::Result> result;
    } cases[] = {
        { u"bytes=0-499"_s, 1000, Resolved { 0, 499, 1000 } },
        { u"bytes=500-"_s, 1000, Resolved { 500, 999, 1000 } },
        { u"bytes=-200"_s, 1000, Resolved { 800, 999, 1000 } },
        { u"bytes=-5000"_s, 1000, Resolved { 0, 999, 1000 } },
        { u"bytes=0-99999"_s, 1000, Resolved { 0, 999, 1000 } },
        { u"bytes=1000-"_s, 1000, Unsatisfiable { 1000 } },
        { u"bytes=5000-"_s, 1000, Unsatisfiable { 1000 } },
        { u"bytes=7-3"_s, 1000, Unsatisfiable { 1000 } },
        { u"bytes=abc-"_s, 1000, std::nullopt },
        { u"bytes=-0"_s, 1000, Unsatisfiable { 1000 } },
        { u"bytes=-00"_s, 1000, Unsatisfiable { 1000 } },
        { u"bytes= -0 "_s, 1, Unsatisfiable { 1 } },
        { u"items=0-1"_s, 1000, std::nullopt },
        { u"bytes=1-2-3"_s, 1000, std::nullopt },
        { u"bytes="_s, 1000, std::nullopt },
        { u"bytes=-"_s, 1000, std::nullopt },
        { u"bytes=5-x"_s, 1000, std::nullopt },
        { u"bytes=+5-9"_s, 1000, std::nullopt },
        { u"bytes=5-+9"_s, 1000, std::nullopt },
        { u"bytes=-+9"_s, 1000, std::nullopt },
        { u" Bytes= 0-1 , 5-6"_s, 10, Resolved { 0, 1, 10 } },
        { u"bytes=0-1,5-6"_s, 10, Resolved { 0, 1, 10 } },
        { u"bytes=0-0"_s, 1, Resolved { 0, 0, 1 } },
        // The first range the file can satisfy, wherever it stands in the list.
        { u"bytes=-0,0-9"_s, 1000, Resolved { 0, 9, 1000 } },
        { u"bytes=1000-,7-3,-0,990-"_s, 1000, Resolved { 990, 999, 1000 } },
        { u"bytes=1000-,-0"_s, 1000, Unsatisfiable { 1000 } },
        { u"bytes=1000-,0-1,x"_s, 1000, std::nullopt },
        // Positions past what 64 bits hold: past the end of the file.
        { u"bytes=0-99999999999999999999"_s, 1000, Resolved { 0, 999, 1000 } },
        { u"bytes=0-9223372036854775807"_s, 1000, Resolved { 0, 999, 1000 } },
        { u"bytes=9223372036854775806-9223372036854775807"_s, 9223372036854775807,
            Resolved { 9223372036854775806, 9223372036854775806, 9223372036854775807 } },
        { u"bytes=-99999999999999999999"_s, 1000, Resolved { 0, 999, 1000 } },
        { u"bytes=99999999999999999999-"_s, 1000, Unsatisfiable { 1000 } },
        { u"bytes=99999999999999999999-,0-0"_s, 1000, Resolved { 0, 0, 1000 } },
        { u"bytes=0-1"_s, 0, std::nullopt },
        { u"bytes=-1"_s, 0, std::nullopt },
        { std::nullopt, 1000, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteRange::resolve(c.header, c.size), c.result) << c.header.value_or(u"(none)"_s).toStdString();
    // Both positions in the text are inclusive, and the number after the slash is the full size.
    EXPECT_EQ((Resolved { 100, 999, 1000 }).contentRange(), u"bytes 100-999/1000"_s);
}

// A Range in bytes is read one way only: digits, blanks around them allowed. Another unit is not
// the server's to read, and leaves the whole file to be sent.
TEST(ByteRangeTest, OnlyRangesOfDigitsInBytesAreReadable)
{
    // Only the form counts, as no size is given: "7-3", "-0" and numbers too long for 64 bits are
    // readable though resolve may find them unsatisfiable. An empty piece between two ranges is
    // allowed, but a list with nothing else in it is not. Under another unit even a signed number
    // passes.
    const struct
    {
        QString header;
        bool readable;
    } cases[] = {
        { u"bytes=0-499"_s, true },
        { u"bytes=500-"_s, true },
        { u"bytes=-200"_s, true },
        { u"bytes=-0"_s, true },
        { u"bytes=7-3"_s, true },
        { u" Bytes= 0-1 , 5-6"_s, true },
        { u"bytes=0-1,,5-6"_s, true },
        { u"items=0-1"_s, true },
        { u"items=+5-9"_s, true },
        { u"bytes=+5-9"_s, false },
        { u"bytes=5-+9"_s, false },
        { u"bytes=-+9"_s, false },
        { u"bytes=-5-9"_s, false },
        { u"bytes=abc-"_s, false },
        { u"bytes=5-x"_s, false },
        { u"bytes=0-1,x"_s, false },
        { u"bytes=1-2-3"_s, false },
        { u"bytes=-"_s, false },
        { u"bytes="_s, false },
        { u"bytes=,"_s, false },
        { u"bytes=99999999999999999999-"_s, true },
        { u"bytes=0-99999999999999999999"_s, true },
        { u"bytes=0x10-"_s, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteRange::readable(c.header), c.readable) << c.header.toStdString();
}

TEST(HTTPResponseTest, ReasonPhrasesAndHeaderOrder)
{
    // The last pair shows the fallback: a status without a phrase of its own gets the word
    // "Status".
    const std::pair<int, QString> reasons[]
        = { { 200, u"OK"_s }, { 206, u"Partial Content"_s }, { 400, u"Bad Request"_s }, { 401, u"Unauthorized"_s },
              { 403, u"Forbidden"_s }, { 404, u"Not Found"_s }, { 405, u"Method Not Allowed"_s },
              { 416, u"Range Not Satisfiable"_s }, { 500, u"Internal Server Error"_s }, { 418, u"Status"_s } };
    for (const auto& [status, reason] : reasons)
        EXPECT_EQ(HTTPResponse::raison(status), reason);

    HTTPResponse json = HTTPResponse::json(R"({"a":1})");
    // Added last but expected second: the headers are written in the order of their names, not in
    // that of their insertion. The body {"a":1} gives the length 7.
    json.headers.insert(u"Connection"_s, u"close"_s);
    EXPECT_EQ(json.headerData(),
        "HTTP/1.1 200 OK\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: 7\r\n"
        "Content-Type: application/json; charset=utf-8\r\n\r\n");
    // The text has 19 characters, and its ê takes two bytes in UTF-8, so the length must be 20. A
    // client told 19 would lose the last letter.
    const HTTPResponse text = HTTPResponse::text(u"En-têtes trop longs"_s, 400);
    EXPECT_EQ(text.headers.value(u"Content-Length"_s), u"20"_s) << "bytes, not characters";
    EXPECT_FALSE(text.headers.contains(u"Cache-Control"_s));
    EXPECT_EQ(text.body, QByteArray("En-t\xc3\xaates trop longs"));
}

TEST(MediaTypeTest, TheExtensionDecidesInAnyCase)
{
    // Only what follows the last dot of the file's own name counts: "archive.tar.gz" is judged by
    // "gz", and the dot in the folder "dossier.mkv" is ignored. A missing or unknown extension
    // gives the general binary type.
    const std::pair<QString, QString> cases[] = {
        { u"Film.MKV"_s, u"video/x-matroska"_s },
        { u"/chemin/vers/film.mkv"_s, u"video/x-matroska"_s },
        { u"a.m4v"_s, u"video/mp4"_s },
        { u"a.ass"_s, u"text/x-ssa"_s },
        { u"a.srt"_s, u"application/x-subrip"_s },
        { u"a.vtt"_s, u"text/vtt"_s },
        { u"fichier"_s, u"application/octet-stream"_s },
        { u"archive.tar.gz"_s, u"application/octet-stream"_s },
        { u"/dossier.mkv/fichier"_s, u"application/octet-stream"_s },
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(MediaType::forFile(name), type) << name.toStdString();
}
