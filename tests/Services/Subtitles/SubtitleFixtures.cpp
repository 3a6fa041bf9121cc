/*
 * Makes and serves the data of the subtitle tests. makeAll() builds the media folder with ffmpeg,
 * one makeMedia() call for each real film, and adds two files that are no video; mediaFolder()
 * keeps the result for the rest of the run. file() reads stored service answers, and srt() writes
 * subtitle text with as many cues as asked.
 */
#include "SubtitleFixtures.h"

#include "GeneratedFiles.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

/// One second of a small picture with the given audio tracks (language tags, empty for none)
/// and, when given, one subtitle track tagged with `subtitle`.
bool makeMedia(const QDir& dir, const QString& name, const QStringList& audio, const QString& subtitle = {})
{
    // The picture is input 0, so audio track i is input i + 1 and the subtitle, added last, is
    // input audio.size() + 1. The maps below rely on this order.
    QStringList arguments { "-f", "lavfi", "-i", "testsrc=size=160x120:rate=5:duration=1" };
    for (qsizetype i = 0; i < audio.size(); ++i)
        arguments += { "-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:duration=1").arg(440 + 110 * i) };
    if (!subtitle.isEmpty()) {
        if (!GeneratedFiles::write(dir.filePath("piste.srt"), "1\n00:00:00,100 --> 00:00:00,900\nBonjour\n\n"))
            return false;
        arguments += { "-i", dir.filePath("piste.srt") };
    }
    // Explicit maps are needed: left to itself, ffmpeg picks one audio stream and would drop the
    // second language.
    arguments += { "-map", "0:v" };
    for (qsizetype i = 0; i < audio.size(); ++i)
        arguments += { "-map", QStringLiteral("%1:a").arg(i + 1) };
    if (!subtitle.isEmpty())
        arguments += { "-map", QStringLiteral("%1:s").arg(audio.size() + 1), "-c:s", "srt" };
    arguments += { "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac" };
    // Here the index counts the audio streams of the output from 0, without the picture's offset.
    // An empty language writes no tag.
    for (qsizetype i = 0; i < audio.size(); ++i) {
        if (!audio[i].isEmpty())
            arguments += { QStringLiteral("-metadata:s:a:%1").arg(i), "language=" + audio[i] };
    }
    if (!subtitle.isEmpty())
        arguments += { "-metadata:s:s:0", "language=" + subtitle };
    return GeneratedFiles::ffmpeg(arguments + QStringList { dir.filePath(name) });
}

bool makeAll(const QDir& dir)
{
    return makeMedia(dir, "FrEn.mkv", { "fre", "eng" }) && makeMedia(dir, "Anglais.mkv", { "eng" })
        && makeMedia(dir, "Francais.mkv", { "fre" }) && makeMedia(dir, "AnglaisSousTitre.mkv", { "eng" }, "fre")
        && makeMedia(dir, "SansLangue.mkv", { "" })
        && GeneratedFiles::write(dir.filePath("Zeros.mkv"), QByteArray(200000, '\0'))
        && GeneratedFiles::write(dir.filePath("Texte.mkv"), QByteArray("Ceci n'est pas une vidéo.\n").repeated(200));
}

} // namespace

namespace SubtitleFixtures {

QByteArray file(const QString& name)
{
    QFile file(TestPaths::fixture(QStringLiteral("opensubtitles/") + name));
    // The failure is recorded without stopping: an unopened file reads as empty bytes, which the
    // caller then gets.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "fixture missing: " << name.toStdString();
    return file.readAll();
}

QByteArray srt(int cues)
{
    QString text;
    for (int i = 1; i <= cues; ++i) {
        // Cue i starts at 3i seconds and lasts half a second, so cues never overlap. Cue 20 starts
        // at 60 seconds, written 00:01:00.
        const int start = i * 3;
        text += QStringLiteral("%1\n%2:%3:%4,000 --> %2:%3:%4,500\nRéplique numéro %1, à l'écran\n\n")
                    .arg(i)
                    .arg(start / 3600, 2, 10, QLatin1Char('0'))
                    .arg(start / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(start % 60, 2, 10, QLatin1Char('0'));
    }
    return text.toUtf8();
}

QString mediaFolder()
{
    // A static local: the folder is settled at the first call, and a failure also lasts for the
    // whole run.
    static const QString made = GeneratedFiles::madeOnce(QStringLiteral("subtitles-v1"), makeAll);
    return made;
}

QString media(const QString& name)
{
    // Existence is not checked, which lets a test ask for a missing file by name.
    return QDir(mediaFolder()).filePath(name);
}

} // namespace SubtitleFixtures
