/*
 * Checks how subtitle files are paired with videos, how the words in their names are read, and how
 * they are renamed along with a video. Folders are built in memory from bare names, so the pairing
 * is tested on names alone. Two tests walk a table of cases and report a failing row without
 * stopping at it. The pairing relies on the same notion of a tag that the second test pins down
 * word by word, so a change to the accepted words can move files between videos.
 */
#include "Services/Library/VideoCompanions.h"

#include "Services/Library/SubtitleTags.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Only the name, and the path made from it, differ between entries; the other fields are the same
// for all. The order of `names` is kept, and the expected lists depend on it.
QList<DirectoryEntry> listing(const QStringList& names)
{
    QList<DirectoryEntry> entries;
    for (const QString& name : names)
        entries.append({ u"/Films/"_s + name, name, false, 1, std::nullopt, true });
    return entries;
}

// Which subtitle files of a folder go with which video: named after it, with tags at most, and
// never a file that another video, or a title of its own, could claim.
TEST(VideoCompanions, AFileGoesWithTheVideoItIsNamedAfter)
{
    // A name full of dots: what follows the whole name counts as tags, while words inside it such
    // as 1080p or x264 do not stand in the way.
    const QString matrix = u"The.Matrix.1999.1080p.BluRay.x264-GROUP.mkv"_s;
    const struct
    {
        const char* what;
        QStringList folder;
        QString video;
        // In folder order and in each file's own case, since the lists are compared as they are.
        QStringList companions;
    } cases[] = {
        { "plain, tagged, flagged, in any case",
            { matrix, u"The.Matrix.1999.1080p.BluRay.x264-GROUP.srt"_s,
                u"The.Matrix.1999.1080p.BluRay.x264-GROUP.fr.srt"_s,
                u"the.matrix.1999.1080p.bluray.x264-group.pt-BR.forced.ass"_s,
                u"The.Matrix.1999.1080p.BluRay.x264-GROUP.ENG.SDH.vtt"_s },
            matrix,
            { u"The.Matrix.1999.1080p.BluRay.x264-GROUP.srt"_s, u"The.Matrix.1999.1080p.BluRay.x264-GROUP.fr.srt"_s,
                u"the.matrix.1999.1080p.bluray.x264-group.pt-BR.forced.ass"_s,
                u"The.Matrix.1999.1080p.BluRay.x264-GROUP.ENG.SDH.vtt"_s } },
        { "an image subtitle's two files", { u"Heat.1995.mkv"_s, u"Heat.1995.idx"_s, u"Heat.1995.sub"_s },
            u"Heat.1995.mkv"_s, { u"Heat.1995.idx"_s, u"Heat.1995.sub"_s } },
        { "another title's subtitle", { u"Alien.mkv"_s, u"Alien.Resurrection.srt"_s, u"Alien.Covenant.fr.srt"_s },
            u"Alien.mkv"_s, {} },
        { "the longer name wins", { u"Film.mkv"_s, u"Film.fr.mkv"_s, u"Film.fr.srt"_s, u"Film.fr.en.srt"_s },
            u"Film.mkv"_s, {} },
        { "the longer name's own", { u"Film.mkv"_s, u"Film.fr.mkv"_s, u"Film.fr.srt"_s, u"Film.fr.en.srt"_s },
            u"Film.fr.mkv"_s, { u"Film.fr.srt"_s, u"Film.fr.en.srt"_s } },
        { "two videos of one name", { u"Film.avi"_s, u"Film.mkv"_s, u"Film.srt"_s }, u"Film.mkv"_s, {} },
        { "no subtitle", { u"Film.mkv"_s, u"Film.nfo"_s, u"Film.jpg"_s, u"Film.srt.bak"_s, u"Film.txt"_s },
            u"Film.mkv"_s, {} },
        { "a sequel's, whatever its tags", { u"Saw.mkv"_s, u"Saw.III.srt"_s, u"Saw.II.fr.srt"_s, u"Saw.fr.srt"_s },
            u"Saw.mkv"_s, { u"Saw.fr.srt"_s } },
        { "words that name no language", { u"Iron.mkv"_s, u"Iron.Man.srt"_s, u"Iron.Man.2.srt"_s, u"Iron.x264.srt"_s },
            u"Iron.mkv"_s, {} },
        { "a language written small, a number in capitals", { u"Rocky.mkv"_s, u"Rocky.vi.srt"_s, u"Rocky.VI.srt"_s },
            u"Rocky.mkv"_s, { u"Rocky.vi.srt"_s } },
        { "episodes side by side",
            { u"Frieren.S01E01.VOSTFR.1080p.mkv"_s, u"Frieren.S01E01.VOSTFR.1080p.fr.srt"_s,
                u"Frieren.S01E02.VOSTFR.1080p.mkv"_s, u"Frieren.S01E02.VOSTFR.1080p.fr.srt"_s },
            u"Frieren.S01E01.VOSTFR.1080p.mkv"_s, { u"Frieren.S01E01.VOSTFR.1080p.fr.srt"_s } },
    };
    for (const auto& c : cases) {
        QStringList found;
        // Looked up by the video's name, not its path. A video missing from the result gives an
        // empty list here, the same as one without companions.
        for (const DirectoryEntry& companion : VideoCompanions::inFolder(listing(c.folder)).value(c.video))
            found.append(companion.name);
        EXPECT_EQ(found, c.companions) << c.what;
    }
}

// What a word between a video's name and a subtitle's extension says: ISO 639 codes and the known
// words only.
TEST(SubtitleTags, ALanguageIsACodeOrAKnownWord)
{
    using enum SubtitleTags::Flag;
    const struct
    {
        QStringList tags;
        bool allTags;
        // Expected even when `allTags` is false: "bonus" is no tag, yet "fr" beside it is still
        // read. Codes are put in lower case but not converted ("FRE" gives "fre"), while a known
        // word gives a code ("French" gives "fr"). The first language wins, so "VOSTFR", "en"
        // gives "fr".
        SubtitleTags::Reading reading;
    } cases[] = {
        { { u"fr"_s }, true, { u"fr"_s, {} } },
        { { u"FRE"_s }, true, { u"fre"_s, {} } },
        { { u"fra"_s, u"forced"_s }, true, { u"fra"_s, { forced } } },
        { { u"en"_s, u"forced"_s }, true, { u"en"_s, { forced } } },
        { { u"ENG"_s, u"SDH"_s }, true, { u"eng"_s, { hearingImpaired } } },
        { { u"pt-BR"_s, u"cc"_s, u"forced"_s }, true, { u"pt-br"_s, { hearingImpaired, forced } } },
        { { u"zh_Hans"_s }, true, { u"zh_hans"_s, {} } },
        { { u"es-419"_s }, true, { u"es-419"_s, {} } },
        { { u"French"_s }, true, { u"fr"_s, {} } },
        { { u"VOSTFR"_s, u"en"_s }, true, { u"fr"_s, {} } },
        { { u"forced"_s }, true, { std::nullopt, { forced } } },
        { { u"default"_s, u"de"_s }, true, { u"de"_s, {} } },
        { { u"vi"_s }, true, { u"vi"_s, {} } },
        { { u"VI"_s }, false, {} },
        { { u"III"_s }, false, {} },
        { { u"x264"_s }, false, {} },
        { { u"man"_s }, false, {} }, // a code ISO 639-1 has no letters for
        { { u"xx"_s }, false, {} },
        { { u"fr-"_s }, false, {} },
        { { u"fr-toolong"_s }, false, {} },
        { { u"bonus"_s, u"fr"_s }, false, { u"fr"_s, {} } },
    };
    for (const auto& c : cases) {
        const bool allTags
            = std::all_of(c.tags.cbegin(), c.tags.cend(), [](const QString& tag) { return SubtitleTags::isTag(tag); });
        EXPECT_EQ(allTags, c.allTags) << c.tags.join(u'.').toStdString();
        EXPECT_EQ(SubtitleTags::read(c.tags), c.reading) << c.tags.join(u'.').toStdString();
    }
}

TEST(VideoCompanions, ACompanionKeepsItsTagsUnderItsVideosNewName)
{
    EXPECT_EQ(
        VideoCompanions::renamed(u"the.matrix.1999.fr.forced.srt"_s, u"The.Matrix.1999.mkv"_s, u"Matrix (1999).mkv"_s),
        u"Matrix (1999).fr.forced.srt"_s);
    // A video name without an extension is taken whole, and the companion keeps its own extension.
    EXPECT_EQ(VideoCompanions::renamed(u"heat.idx"_s, u"heat"_s, u"Heat (1995)"_s), u"Heat (1995).idx"_s);
    // Tags come back in the case the file has them, "FR" here; lower case is the work of
    // `SubtitleTags::read`.
    EXPECT_EQ(VideoCompanions::tags(u"the.matrix.1999.FR.forced.srt"_s, u"The.Matrix.1999.mkv"_s),
        (QStringList { u"FR"_s, u"forced"_s }));
    EXPECT_TRUE(VideoCompanions::tags(u"Heat.srt"_s, u"Heat.mkv"_s).isEmpty());
    // "Heat" starts "Heat2" but no dot follows it, so nothing is a tag. An empty list therefore
    // does not tell a companion without tags from a file that is no companion.
    EXPECT_TRUE(VideoCompanions::tags(u"Heat2.srt"_s, u"Heat.mkv"_s).isEmpty());
}

} // namespace
