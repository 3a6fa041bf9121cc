/*
 * Drives an automatic subtitle from the play request to lit pixels in the rendered picture, with a
 * local fake server in place of the online database. SetUp prepares the film and the server's
 * answers, then builds the subtitle service and hands it to the coordinator, which must happen
 * before anything is played. The server's reply to the download is kept as a callable, so the test
 * decides when the text arrives and can compare the picture before and after it.
 */
#include "FakeHttpServer.h"
#include "GeneratedFiles.h"
#include "LogCapture.h"
#include "PlayerTestFixture.h"
#include "Services/Network/HTTPClient.h"
#include "Services/Playback/PlaybackConnections.h"
#include "Services/Subtitles/SubtitleService.h"
#include "Services/Subtitles/SubtitleStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

/// White text on a black picture: what the subtitle draws is all that is bright.
int brightPixelsInLowerHalf(const QImage& frame)
{
    int bright = 0;
    for (int y = frame.height() / 2; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb pixel = frame.pixel(x, y);
            if (qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200)
                ++bright;
        }
    }
    return bright;
}

// The cues follow one another from 0.1 s to 7.9 s of the 8 s film, so some text is due at nearly
// whatever moment the file is attached.
const QByteArray Subtitle = "1\n00:00:00,100 --> 00:00:03,000\nHALLO WELT\n\n"
                            "2\n00:00:03,000 --> 00:00:06,000\nNOCH EINMAL\n\n"
                            "3\n00:00:06,000 --> 00:00:07,900\nENDE\n\n";

// The whole road of an automatic subtitle: the player finds no track in the wanted language,
// the coordinator asks the subtitle service, which searches the (fake) database, stores the file
// and hands it back; the player attaches it and the text shows in the pictures it renders.
class PlaybackFetchedSubtitleTest : public CoordinatedPlayerTest
{
protected:
    void SetUp() override
    {
        CoordinatedPlayerTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The film has no subtitle stream and its one audio track is tagged "eng", so German text
        // can only come from the service.
        const QString folder = GeneratedFiles::madeOnce(QStringLiteral("black-film-v1"), [](const QDir& dir) {
            return GeneratedFiles::ffmpeg({ "-f", "lavfi", "-i", "color=c=black:size=320x240:rate=25:duration=8", "-f",
                "lavfi", "-i", "sine=frequency=440:duration=8", "-c:v", "libx264", "-preset", "ultrafast", "-c:a",
                "aac", "-metadata:s:a:0", "language=eng", dir.filePath("Noir.mkv") });
        });
        ASSERT_FALSE(folder.isEmpty()) << GeneratedFiles::whyNoMedia();
        m_video = QDir(folder).filePath("Noir.mkv");
        // The file is held until the test has seen the pictures without it.
        m_server.fallbackDeferred([this](const RecordedRequest& request, FakeHttpServer::Reply reply) {
            // Only /dl/ requests are held. Any other path gets the search result, whose link leads
            // back to this server.
            if (request.path.startsWith(u"/dl/")) {
                m_download = std::move(reply);
                return;
            }
            const QJsonObject result { { "IDSubtitleFile", "9" }, { "SubFileName", "noir.srt" },
                { "SubDownloadLink", m_server.baseUrl().toString() + "/dl/9" } };
            reply(FakeResponse::json(QJsonDocument(QJsonArray { result }).toJson()));
        });
        SubtitleService::Options options;
        options.searchRoot = m_server.baseUrl().toString() + "/search/";
        options.allowLoopbackHTTP = true;
        m_service = std::make_unique<SubtitleService>(m_settings, m_http, m_log, Clock::system(), options);
        connectPlayback(
            m_player, m_coordinator, m_settings, m_library, [](const QString&, double, double, bool, bool) {});
        m_coordinator.setSubtitles(m_service.get());
    }

    QString m_video;
    FakeHttpServer::Reply m_download;
    FakeHttpServer m_server;
    HTTPClient m_http { Clock::system() };
    QObject m_library;
    // Declared after m_http, which it is built with, and so destroyed before it.
    std::unique_ptr<SubtitleService> m_service;
};

TEST_F(PlaybackFetchedSubtitleTest, AFetchedSubtitleShowsInTheRenderedPictures)
{
    m_settings.setPreferredAudioLanguage("en");
    m_settings.setPreferredSubtitleLanguage("de");
    LibraryItem item;
    item.media.id = "M1";
    item.media.title = "Noir";
    VideoFile file;
    file.id = "F1";
    file.mediaID = "M1";
    file.path = m_video;
    file.filename = "Noir.mkv";
    item.files = { file };
    LogCapture log;

    m_coordinator.play(item, file, false);

    // m_download turns true once the download request has come in, so both a picture and a pending
    // reply exist before the next check.
    ASSERT_TRUE(waitFor([this] { return m_player.frames().frameCount() > 0 && m_download; }));
    EXPECT_EQ(brightPixelsInLowerHalf(m_player.frames().latest()), 0);
    m_download(FakeResponse::text(Subtitle));
    ASSERT_TRUE(waitFor([&] { return log.contains("Sous‑titres rattachés : F1.de.srt"); }));
    EXPECT_TRUE(SubtitleStore::existing("F1", "de"));
    // The title "Noir" is searched in lower case, and the setting "de" becomes the three-letter
    // code "ger".
    EXPECT_EQ(m_server.requests().first().path, "/search/query-noir/sublanguageid-ger");
    // Polled, because the latest picture may still be one rendered before the file was attached.
    EXPECT_TRUE(waitFor([this] { return brightPixelsInLowerHalf(m_player.frames().latest()) > 50; }))
        << "the subtitle is drawn into the pictures handed to the surface";
    EXPECT_FALSE(m_player.isSearchingSubtitles());
}

} // namespace
