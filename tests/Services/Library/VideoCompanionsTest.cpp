#include "Services/Library/VideoCompanions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QList<DirectoryEntry> listing(const QStringList& names)
{
    QList<DirectoryEntry> entries;
    for (const QString& name : names)
        entries.append({ u"/Films/"_s + name, name, false, 1, std::nullopt });
    return entries;
}

// Which subtitle files of a folder go with which video: named after it, with tags at most, and
// never a file that another video, or a title of its own, could claim.
TEST(VideoCompanions, AFileGoesWithTheVideoItIsNamedAfter)
{
    const QString matrix = u"The.Matrix.1999.1080p.BluRay.x264-GROUP.mkv"_s;
    const struct
    {
        const char* what;
        QStringList folder;
        QString video;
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
        { "episodes side by side",
            { u"Frieren.S01E01.VOSTFR.1080p.mkv"_s, u"Frieren.S01E01.VOSTFR.1080p.fr.srt"_s,
                u"Frieren.S01E02.VOSTFR.1080p.mkv"_s, u"Frieren.S01E02.VOSTFR.1080p.fr.srt"_s },
            u"Frieren.S01E01.VOSTFR.1080p.mkv"_s, { u"Frieren.S01E01.VOSTFR.1080p.fr.srt"_s } },
    };
    for (const auto& c : cases) {
        QStringList found;
        for (const DirectoryEntry& companion : VideoCompanions::inFolder(listing(c.folder)).value(c.video))
            found.append(companion.name);
        EXPECT_EQ(found, c.companions) << c.what;
    }
}

TEST(VideoCompanions, ACompanionKeepsItsTagsUnderItsVideosNewName)
{
    EXPECT_EQ(
        VideoCompanions::renamed(u"the.matrix.1999.fr.forced.srt"_s, u"The.Matrix.1999.mkv"_s, u"Matrix (1999).mkv"_s),
        u"Matrix (1999).fr.forced.srt"_s);
    EXPECT_EQ(VideoCompanions::renamed(u"heat.idx"_s, u"heat"_s, u"Heat (1995)"_s), u"Heat (1995).idx"_s);
}

} // namespace
