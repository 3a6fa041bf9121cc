// Which subtitle files beside a film the player joins, and which of them each track was read from.
#include "Services/Playback/NeighbourSubtitles.h"

#include "NamedPipe.h"
#include "Services/Library/VideoCompanions.h"
#include "Services/Playback/PlayerTrack.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A folder entry made in memory, so the tests of among() touch no disk. The default size is meant
// to stay within the bounds; a case that tests a bound passes its own.
DirectoryEntry entry(const QString& name, qint64 size = 1000)
{
    return { u"/Films/"_s + name, name, false, size, std::nullopt, true };
}

// Keeps what follows the last slash, in the same order. A path without a slash comes back whole,
// since lastIndexOf() then gives -1 and the cut starts at 0.
QStringList names(const QStringList& paths)
{
    QStringList found;
    for (const QString& path : paths)
        found.append(path.sliced(path.lastIndexOf(u'/') + 1));
    return found;
}

TEST(NeighbourSubtitles, TheFilmsOwnFilesAnImageSubtitleByItsIndexWithinTheirBounds)
{
    // One byte past the bound for a text subtitle. The pictures of an image pair have a bound of
    // their own, MostPictureBytes, which is still accepted when met exactly.
    const qint64 over = NeighbourSubtitles::MostBytes + 1;
    const struct
    {
        const char* what;
        QList<DirectoryEntry> folder;
        // Joined files come first, those too large second. An image pair is joined through its
        // .idx, but it is the .sub that is named when the pictures are too large, and the .idx is
        // then left out too.
        NeighbourSubtitles::Found found;
    } cases[] = {
        { "tagged, untagged, an image pair",
            { entry(u"Film.en.forced.srt"_s), entry(u"Film.fr.srt"_s), entry(u"Film.idx"_s), entry(u"Film.mkv"_s),
                entry(u"Film.srt"_s), entry(u"Film.sub"_s, 40'000'000) },
            { { u"Film.en.forced.srt"_s, u"Film.fr.srt"_s, u"Film.idx"_s, u"Film.srt"_s }, {}, {} } },
        { "an index without its pictures, a text .sub alone",
            { entry(u"Film.en.idx"_s), entry(u"Film.en.srt"_s), entry(u"Film.fr.sub"_s), entry(u"Film.mkv"_s) },
            { { u"Film.en.srt"_s, u"Film.fr.sub"_s }, {}, {} } },
        { "another film's", { entry(u"Film.III.srt"_s), entry(u"Film.mkv"_s) }, {} },
        { "one past the size", { entry(u"Film.de.srt"_s, over), entry(u"Film.fr.srt"_s), entry(u"Film.mkv"_s) },
            { { u"Film.fr.srt"_s }, { u"Film.de.srt"_s }, {} } },
        { "an image pair whose pictures are one past theirs",
            { entry(u"Film.idx"_s), entry(u"Film.mkv"_s),
                entry(u"Film.sub"_s, NeighbourSubtitles::MostPictureBytes + 1) },
            { {}, { u"Film.sub"_s }, {} } },
        { "an image pair whose pictures are at theirs",
            { entry(u"Film.idx"_s), entry(u"Film.mkv"_s), entry(u"Film.sub"_s, NeighbourSubtitles::MostPictureBytes) },
            { { u"Film.idx"_s }, {}, {} } },
    };
    for (const auto& c : cases) {
        NeighbourSubtitles::Found found = NeighbourSubtitles::among(u"Film.mkv"_s, c.folder);
        // Only the joined files are full paths; the files refused for their size are already bare
        // names and are compared as they are.
        found.joined = names(found.joined);
        EXPECT_EQ(found, c.found) << c.what;
    }
}

// A named pipe by a subtitle's name would hold the engine's reader, and the film would never start:
// only regular files beside the film are joined, a pipe standing for a VobSub's pictures included.
TEST(NeighbourSubtitles, OnlyRegularFilesBesideTheFilmAreJoined)
{
    QTemporaryDir folder;
    // The same text goes into every file, the film included: this test turns on names and on the
    // kind of file, not on content. A failed ASSERT leaves only this lambda, not the test.
    const auto place = [&](const QString& name) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n00:00:01,000 --> 00:00:02,000\nBonjour\n");
    };
    place(u"Film (2020).mkv"_s);
    place(u"Film (2020).en.srt"_s);
    const NamedPipe subtitle(folder.filePath(u"Film (2020).fr.srt"_s));
    place(u"Film (2020).de.idx"_s);
    const NamedPipe pictures(folder.filePath(u"Film (2020).de.sub"_s));
    // Without both pipes in place the test would pass while proving nothing about them.
    ASSERT_TRUE(subtitle.made() && pictures.made());

    const NeighbourSubtitles::Found found = NeighbourSubtitles::besides(folder.filePath(u"Film (2020).mkv"_s));

    // The German .idx is a regular file, yet it is absent here because its pictures are a pipe: a
    // pair needs both halves.
    EXPECT_EQ(names(found.joined), QStringList { u"Film (2020).en.srt"_s });
    EXPECT_TRUE(found.tooLarge.isEmpty());
}

TEST(NeighbourSubtitles, OnePastTheCountIsNamedNotJoined)
{
    QStringList subtitles;
    // Five codes taken two by two give 25 distinct names, which must be more than MostFiles for
    // any to be left over. They are not in alphabetical order, so the result also shows that the
    // folder's order is kept.
    const QStringList codes { u"fr"_s, u"en"_s, u"de"_s, u"es"_s, u"it"_s };
    for (const QString& first : codes) {
        for (const QString& second : codes)
            subtitles.append(u"Film.%1.%2.srt"_s.arg(first, second));
    }
    QList<DirectoryEntry> folder { entry(u"Film.mkv"_s) };
    for (const QString& name : subtitles)
        folder.append(entry(name));

    const NeighbourSubtitles::Found found = NeighbourSubtitles::among(u"Film.mkv"_s, folder);

    // The cut falls exactly at MostFiles: the first ones are joined as paths, the rest reported as
    // bare names, with none lost or listed twice.
    EXPECT_EQ(names(found.joined), subtitles.first(NeighbourSubtitles::MostFiles));
    EXPECT_EQ(found.beyondCount, subtitles.sliced(NeighbourSubtitles::MostFiles));
}

// The engine lists the film's own tracks, then one per file it could read, in the order they were
// added; it names a text file's track by the word before the extension of the file's name, a WebVTT
// file's not at all. Whatever folder holds the film: dots in a user's name, a film's folder, a
// release's folder, a disk's or a share's name are none of its files' words.
TEST(NeighbourSubtitles, EachTrackIsTiedToTheFileItWasReadFrom)
{
    const auto track = [](int id, std::optional<QString> language) { return VlcTrack { id, {}, language }; };
    const QStringList folders { u"/f"_s, u"/home/jean.dupont/Vidéos"_s, u"/home/jean.dupont/Vidéos/Mr. Nobody (2009)"_s,
        u"/home/marie/Vidéos/Films/E.T. l'extra-terrestre (1982)"_s,
        u"/home/marie/Téléchargements/Film.2009.MULTi.1080p.BluRay.x264-GRP"_s, u"/media/jean/Disque.2To/Films"_s,
        u"/mnt/nas.local/video/Films/Film (2009) [imdbid-tt0485947]"_s,
        u"/run/user/1000/gvfs/smb-share:server=nas.local,share=films/Dr. No (1962)"_s };
    const QStringList four { u"Film.fr.srt"_s, u"Film.en.forced.srt"_s, u"Film.srt"_s, u"Film.idx"_s };
    const struct
    {
        const char* what;
        QList<VlcTrack> tracks;
        QStringList files;
        // One entry per track, in track order; nullopt marks a track of the film's own.
        QList<std::optional<QString>> found;
    } cases[] = {
        { "each read",
            { track(2, u"fre"_s), track(3, u"fr"_s), track(4, u"forced"_s), track(5, {}), track(6, u"en"_s) }, four,
            { std::nullopt, four[0], four[1], four[2], four[3] } },
        { "one unread between", { track(2, u"fre"_s), track(3, u"fr"_s), track(4, {}), track(5, u"en"_s) }, four,
            { std::nullopt, four[0], four[2], four[3] } },
        { "the last unread", { track(2, u"fre"_s), track(3, u"fr"_s), track(4, u"forced"_s) },
            { four[0], four[1], u"Film.de.srt"_s }, { std::nullopt, four[0], four[1] } },
        { "a WebVTT file", { track(2, u"ger"_s), track(3, {}) }, { u"Film.de.vtt"_s }, { std::nullopt, u"Film.de.vtt"_s } },
        { "none added", { track(2, u"fre"_s), track(3, u"eng"_s) }, {}, { std::nullopt, std::nullopt } },
    };
    for (const QString& folder : folders) {
        const auto in = [&](const QString& name) { return folder + u'/' + name; };
        for (const auto& c : cases) {
            QStringList files;
            for (const QString& name : c.files)
                files.append(in(name));
            QList<std::optional<QString>> found;
            for (const std::optional<QString>& name : c.found)
                found.append(name ? std::optional(in(*name)) : std::nullopt);
            // Each of the 5 cases runs in each of the 8 folders, 40 checks in all, and the answer
            // may differ only by the folder's prefix.
            EXPECT_EQ(NeighbourSubtitles::filesOf(c.tracks, files), found) << c.what << " in " << folder.toStdString();
        }
    }
}

// A file's track is named by the tags between the film's name and its extension, in French.
TEST(NeighbourSubtitles, ATrackFromAFileIsNamedByItsTags)
{
    const struct
    {
        QString file;
        // What the engine says of the track. It supplies the language when the file name has none,
        // as for Film.idx, but "forced" is no language: Film.forced.srt falls back to a numbered
        // name.
        std::optional<QString> reported;
        // Shows only in the fallback name, as in "Sous‑titres 4" for a file with neither tag nor
        // reported language.
        int number;
        QString name;
    } cases[] = {
        { u"Film.fr.srt"_s, u"fr"_s, 2, u"Français"_s },
        { u"Film.en.forced.srt"_s, u"forced"_s, 3, u"Anglais (forcés)"_s },
        { u"Film.srt"_s, std::nullopt, 4, u"Sous‑titres 4"_s },
        { u"Film.idx"_s, u"en"_s, 5, u"Anglais"_s },
        { u"Film.forced.srt"_s, u"forced"_s, 2, u"Sous‑titres 2 (forcés)"_s },
        { u"Film.ENG.SDH.forced.srt"_s, u"forced"_s, 1, u"Anglais (SME, forcés)"_s },
        { u"film.pt-BR.srt"_s, u"pt-BR"_s, 1, u"Portugais"_s },
        { u"Film.French.ass"_s, u"French"_s, 1, u"Français"_s },
        { u"Film.fre.srt"_s, u"fre"_s, 1, u"Français"_s },
    };
    for (const auto& c : cases) {
        // The tags are cut out against the film's name whatever its case, as film.pt-BR.srt beside
        // Film.mkv shows, then read into a language and its marks before the name is built.
        const SubtitleTags::Reading tags = SubtitleTags::read(VideoCompanions::tags(c.file, u"Film.mkv"_s));
        EXPECT_EQ(PlayerTrack::fileTrackName(tags, c.reported, c.number), c.name) << c.file.toStdString();
    }
}

} // namespace
