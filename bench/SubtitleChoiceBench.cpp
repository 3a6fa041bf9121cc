// The picture's stillness after a subtitle track is chosen, through the real player and libVLC: a
// 1280 × 720 film of 24 pictures a second with sound, a key frame every ten seconds as an encoder
// for size puts them, a French and an English subtitle track whose lines of two seconds come every
// ten seconds from 5 s, and one of four seconds over the key frame at 50 s. The track is chosen
// during a line that starts after its key frame, during the one over a key frame, just before a
// line, seconds before one and further before one than the engine reads ahead; beside the same span
// with no choice. Per round: the longest gap between two pictures in the three seconds after the
// choice, the video outputs made anew, the pictures decoded from no key frame (grey over a third of
// the moving picture) and whether the line was drawn. `bench_SubtitleChoice [rounds]` (5 by default).

#include "GeneratedFiles.h"
#include "Platform/Clock.h"
#include "PlayerOnASurface.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackLog.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int LineEvery = 10; // seconds, from 5 s
constexpr int LineLength = 2;
constexpr int OverAKeyFrame = 48; // a line of four seconds over the key frame at 50 s
constexpr int Span = 3000; // ms watched after the choice

struct Case
{
    const char* name;
    double at; ///< seconds into the film when the track is chosen
    double line; ///< when the line looked for starts
    double lineEnd;
    bool choose = true;
};

struct Round
{
    double longestGap = 0; ///< ms
    int outputs = 0;
    int smeared = 0; ///< pictures decoded from no key frame
    bool drawn = false;
};

QByteArray subtitles(const QString& text)
{
    QList<std::pair<int, int>> lines;
    for (int start = 5; start + LineLength < 60; start += LineEvery)
        lines.append({ start, start + LineLength });
    lines.insert(5, { OverAKeyFrame, OverAKeyFrame + 4 });
    QByteArray srt;
    for (int index = 0; index < lines.size(); ++index) {
        srt += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%3,000\n%4 %1\n\n")
                   .arg(index + 1)
                   .arg(lines[index].first, 2, 10, QLatin1Char('0'))
                   .arg(lines[index].second, 2, 10, QLatin1Char('0'))
                   .arg(text)
                   .toUtf8();
    }
    return srt;
}

bool makeFilm(const QString& dir)
{
    const QString fr = dir + "/fr.srt";
    const QString en = dir + "/en.srt";
    // A moving picture in the upper half, black below, where the lines are drawn.
    return GeneratedFiles::write(fr, subtitles(QStringLiteral("RÉPLIQUE EN FRANÇAIS")))
        && GeneratedFiles::write(en, subtitles(QStringLiteral("LINE IN ENGLISH")))
        && GeneratedFiles::ffmpeg({ "-f", "lavfi", "-i", "testsrc2=size=1280x360:rate=24:duration=60,pad=1280:720:0:0",
            "-f", "lavfi", "-i", "sine=frequency=440:duration=60", "-i", fr, "-i", en, "-map", "0:v", "-map", "1:a",
            "-map", "2:s", "-map", "3:s", "-c:v", "libx264", "-preset", "veryfast", "-g", "240", "-pix_fmt", "yuv420p",
            "-c:a", "aac", "-c:s", "srt", "-metadata:s:a:0", "language=fre", "-metadata:s:s:0", "language=fre",
            "-metadata:s:s:1", "language=eng", dir + "/Film.mkv" });
}

int linePixels(const QImage& frame)
{
    int light = 0;
    for (int y = frame.height() * 3 / 4; y < frame.height(); y += 2) {
        for (int x = 0; x < frame.width(); x += 2)
            light += qGray(frame.pixel(x, y)) > 160 ? 1 : 0;
    }
    return light;
}

// Grey over a third of the picture above, which is in colour.
bool smeared(const QImage& frame)
{
    int grey = 0;
    int all = 0;
    for (int y = 0; y < frame.height() / 2; y += 4) {
        for (int x = 0; x < frame.width(); x += 4, ++all) {
            const QColor colour = frame.pixelColor(x, y);
            grey += colour.hsvSaturation() < 30 && colour.value() > 60 && colour.value() < 200 ? 1 : 0;
        }
    }
    return all > 0 && grey * 3 > all;
}

void spinUntil(const std::function<bool()>& done, int limitMs = 30'000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

Round playRound(NativePlayer& player, const QString& film, const Case& c, int round)
{
    player.open(film, "Film", "F-" + QString::number(round), "M1", c.at - 1.5, false);
    spinUntil([&] {
        return player.subtitleTracks().size() >= 2 && !player.cueIndex().spans().isEmpty() && player.position() >= c.at;
    });
    Round figures;
    QElapsedTimer sinceChoice;
    qint64 lastFrame = 0;
    int frames = player.frames().frameCount();
    const int outputs = player.frames().outputCount();
    const QObject watch;
    QObject::connect(&player.frames(), &VideoFrames::frameReady, &watch, [&] {
        const qint64 now = sinceChoice.elapsed();
        const QImage picture = player.frames().latest();
        if (now <= Span && player.frames().frameCount() != frames) {
            figures.longestGap = std::max(figures.longestGap, double(now - lastFrame));
            figures.smeared += smeared(picture) ? 1 : 0;
            lastFrame = now;
            frames = player.frames().frameCount();
        }
        const double position = player.position();
        if (position > c.line - 0.3 && position < c.lineEnd + 0.3 && linePixels(picture) > 40)
            figures.drawn = true;
    });
    sinceChoice.start();
    if (c.choose)
        player.selectSubtitle(player.subtitleTracks().at(round % 2).id);
    spinUntil([&] { return sinceChoice.elapsed() > Span && player.position() > c.lineEnd + 0.5; });
    figures.outputs = player.frames().outputCount() - outputs;
    player.close();
    spinUntil([&] { return player.fileID().isEmpty(); });
    return figures;
}

void print(const Case& c, QList<Round> rounds)
{
    std::sort(rounds.begin(), rounds.end(), [](const Round& a, const Round& b) { return a.longestGap < b.longestGap; });
    QStringList gaps;
    int drawn = 0;
    int outputs = 0;
    int smeared = 0;
    for (const Round& round : rounds) {
        gaps << QString::number(round.longestGap, 'f', 0);
        drawn += round.drawn ? 1 : 0;
        outputs += round.outputs;
        smeared += round.smeared;
    }
    std::printf("%-44s longest gap median %4.0f ms, max %4.0f ms (%s); outputs made anew %d; smeared pictures %d; "
                "line drawn %d of %d\n",
        c.name, rounds[rounds.size() / 2].longestGap, rounds.last().longestGap, qPrintable(gaps.join(", ")), outputs,
        smeared, drawn, int(rounds.size()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    if (!makeFilm(dir.path())) {
        std::fprintf(stderr, "%s\n", GeneratedFiles::whyNoMedia().c_str());
        return 1;
    }
    PlaybackLog log({ dir.filePath("lecteur.log"), { QStringLiteral("--aout=dummy") }, 4 << 20 });
    PlayerOnASurface playing(log);
    NativePlayer& player = playing.player;

    const Case cases[] = {
        { "no choice (seconds before a line)", 32, 35, 37, false },
        { "during a line after its key frame", 36, 35, 37 },
        { "during a line over a key frame", OverAKeyFrame + 3, OverAKeyFrame, OverAKeyFrame + 4 },
        { "0.5 s before a line", 34.5, 35, 37 },
        { "3 s before a line", 32, 35, 37 },
        { "7 s before a line (past the read-ahead)", 28, 35, 37 },
    };
    for (const Case& c : cases) {
        QList<Round> figures;
        for (int round = 0; round < rounds; ++round)
            figures << playRound(player, dir.filePath("Film.mkv"), c, round);
        print(c, figures);
    }
    return 0;
}
