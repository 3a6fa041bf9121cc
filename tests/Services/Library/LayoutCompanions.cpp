// What lies beside a title: its parts as the media servers' guides and Kodi's stacking write them,
// editions and versions, extras by suffix and by folder (Plex's and Jellyfin's names), samples,
// subtitles, a disc's own folders, a tool's copies; a show's extras, specials and film
// (docs/layout-conventions.md).
#include "LayoutTables.h"

using namespace Qt::StringLiterals;

namespace LayoutTables {

namespace Companions {

constexpr qint64 PartMiB = 700;
constexpr qint64 ExtraMiB = 150;
constexpr qint64 SampleMiB = 40;

/// Parts written after the name, or in folders of their own.
Companion parts(const QString& label, const QString& first, const QString& second, bool inFolders = false)
{
    return { .family = u"parts"_s,
        .label = label,
        .files = { { first, Role::part, PartMiB }, { second, Role::part, PartMiB } },
        .needsOwnFolder = inFolders,
        .wordsAfterName = !inFolders };
}

Companion copies(const QString& label, const QString& larger, const QString& smaller)
{
    return { .family = u"editions and versions"_s,
        .label = label,
        .files = { { larger, Role::copy, 4000 }, { smaller, Role::copy, 1500 } },
        .wordsAfterName = true };
}

Companion extra(const QString& family, const QString& label, const QString& file, bool ownFolder, qint64 mib = ExtraMiB)
{
    return { family, label, { { file, Role::extra, mib } }, ownFolder };
}

/// An extras suffix of Plex's and Jellyfin's guides, after the film's own name and after a name of
/// the extra's own.
QList<Companion> suffixed(const QString& suffix, const QString& name)
{
    Companion afterItsName
        = extra(u"extras by suffix"_s, u"-"_s + suffix + u" after the film's name"_s, u"{stem}-"_s + suffix, false);
    afterItsName.wordsAfterName = true;
    return { afterItsName,
        extra(u"extras by suffix"_s, u"-"_s + suffix + u" after a name of its own"_s, name + u'-' + suffix, false) };
}

/// An extras folder of the guides (and its French names) inside the title's own folder.
Companion inFolder(const QString& folder)
{
    return extra(u"extras folders"_s, folder, folder + u"/{title} - Commentaire du réalisateur"_s, true);
}

QList<Companion> films()
{
    QList<Companion> all { { u"nothing"_s, u"nothing beside"_s, {} },
        parts(u"cd1, cd2"_s, u"{stem}{sep}cd1"_s, u"{stem}{sep}cd2"_s),
        parts(u"part1, part2"_s, u"{stem}{sep}part1"_s, u"{stem}{sep}part2"_s),
        parts(u"pt1, pt2"_s, u"{stem}{sep}pt1"_s, u"{stem}{sep}pt2"_s),
        parts(u"disc1, disc2"_s, u"{stem}{sep}disc1"_s, u"{stem}{sep}disc2"_s),
        parts(u"dvd1, dvd2"_s, u"{stem}{sep}dvd1"_s, u"{stem}{sep}dvd2"_s),
        parts(u"Kodi's letters -a, -b"_s, u"{stem}-a"_s, u"{stem}-b"_s),
        parts(u"CD1 and CD2 folders"_s, u"CD1/{stem}"_s, u"CD2/{stem}"_s, true),
        copies(u"versions by resolution"_s, u"{stem}{sep}2160p"_s, u"{stem}{sep}1080p"_s),
        copies(u"two editions"_s, u"{stem}{sep}[Director's Cut]"_s, u"{stem}{sep}[Theatrical]"_s),
        copies(u"a PROPER beside the release"_s, u"{stem}{sep}PROPER"_s, u"{stem}"_s) };
    const std::pair<QString, QString> suffixes[] { { u"trailer"_s, u"Bande-annonce officielle"_s },
        { u"featurette"_s, u"Le tournage"_s }, { u"behindthescenes"_s, u"Making of"_s },
        { u"deleted"_s, u"Scène coupée 1"_s }, { u"interview"_s, u"Entretien avec le réalisateur"_s },
        { u"scene"_s, u"Scène d'ouverture"_s }, { u"short"_s, u"Court métrage"_s }, { u"other"_s, u"Bêtisier"_s } };
    for (const auto& [suffix, name] : suffixes)
        all += suffixed(suffix, name);
    for (const QString& folder : { u"Trailers"_s, u"Featurettes"_s, u"Behind The Scenes"_s, u"Deleted Scenes"_s,
             u"Interviews"_s, u"Scenes"_s, u"Shorts"_s, u"Other"_s, u"Clips"_s, u"Extras"_s, u"Bonus"_s,
             u"Special Features"_s, u"Making-of"_s, u"Scènes coupées"_s })
        all.append(inFolder(folder));
    // A release's sample, named after it.
    for (Companion sample : { extra(u"samples"_s, u"a Sample folder"_s, u"Sample/{stem}-sample"_s, true, SampleMiB),
             extra(u"samples"_s, u".sample beside"_s, u"{stem}.sample"_s, false, SampleMiB),
             extra(u"samples"_s, u"sample- before"_s, u"sample-{stem}"_s, false, SampleMiB) }) {
        sample.wordsAfterName = true;
        all.append(sample);
    }
    all += {
        { u"subtitles"_s, u"language tags"_s,
            { { u"{stem}.fr"_s, Role::other, 1, u"srt"_s }, { u"{stem}.en.forced"_s, Role::other, 1, u"srt"_s } } },
        { u"subtitles"_s, u"a Subs folder"_s,
            { { u"Subs/2_English"_s, Role::other, 1, u"srt"_s }, { u"Subs/3_French"_s, Role::other, 1, u"srt"_s } },
            true },
        { u"disc folders"_s, u"a Blu-ray's BDMV"_s,
            { { u"BDMV/STREAM/00800"_s, Role::part, 30000, u"m2ts"_s },
                { u"BDMV/STREAM/00001"_s, Role::extra, 12, u"m2ts"_s },
                { u"BDMV/index"_s, Role::other, 1, u"bdmv"_s } },
            true },
        { u"disc folders"_s, u"a DVD's VIDEO_TS"_s,
            { { u"VIDEO_TS/VIDEO_TS"_s, Role::extra, 1, u"VOB"_s },
                { u"VIDEO_TS/VTS_01_0"_s, Role::extra, 2, u"VOB"_s },
                { u"VIDEO_TS/VTS_01_1"_s, Role::part, 1024, u"VOB"_s },
                { u"VIDEO_TS/VTS_01_2"_s, Role::part, 1024, u"VOB"_s },
                { u"VIDEO_TS/VTS_01_3"_s, Role::part, 600, u"VOB"_s },
                { u"VIDEO_TS/VTS_01_0"_s, Role::other, 1, u"IFO"_s } },
            true },
        extra(u"tool folders"_s, u"Plex's optimized version"_s, u"Plex Versions/Optimized for TV/{stem}"_s, true, 900),
    };
    return all;
}

Companion showExtra(const QString& label, const QString& file, bool inSeason)
{
    Companion companion = extra(u"extras folders"_s, label, file, true, 300);
    companion.inSeason = inSeason;
    return companion;
}

QList<Companion> shows()
{
    QList<Companion> all { { u"nothing"_s, u"nothing beside"_s, {} } };
    for (const QString& folder : { u"Extras"_s, u"Featurettes"_s, u"Behind The Scenes"_s, u"Deleted Scenes"_s,
             u"Interviews"_s, u"Trailers"_s, u"Other"_s, u"Clips"_s, u"Bonus"_s, u"Scenes"_s, u"Shorts"_s })
        all.append(showExtra(folder, folder + u"/{title} - Making of"_s, false));
    all += {
        showExtra(u"Featurettes in the season's folder"_s, u"Featurettes/Le tournage"_s, true),
        showExtra(u"-behindthescenes in the season's folder"_s, u"Costumes-behindthescenes"_s, true),
        { u"samples"_s, u"a season pack's Sample folder"_s, { { u"Sample/{stem}-sample"_s, Role::extra, SampleMiB } },
            true, true },
        { .family = u"samples"_s,
            .label = u".sample beside"_s,
            .files = { { u"{stem}.sample"_s, Role::extra, SampleMiB } },
            .inSeason = true,
            .wordsAfterName = true },
        { u"subtitles"_s, u"language tags"_s, { { u"{stem}.fr"_s, Role::other, 1, u"srt"_s } }, false, true },
        { u"specials"_s, u"a Specials folder"_s, { { u"Specials/{title} - S00E01 - Noël"_s, Role::special, 400 } },
            true },
        { u"specials"_s, u"a Season 00 folder"_s, { { u"Season 00/{title} S00E01"_s, Role::special, 400 } }, true },
        { u"specials"_s, u"an unnumbered special in Specials"_s,
            { { u"Specials/{title} - Épisode spécial"_s, Role::special, 400 } }, true },
        { u"a show's film"_s, u"its film in its folder"_s,
            { { u"{title.}.The.Movie.2020.1080p.BluRay.x264-GRP"_s, Role::special, 4000 } }, true },
        { .family = u"copies"_s,
            .label = u"a PROPER beside an episode"_s,
            .files = { { u"{stem}.PROPER"_s, Role::copy, 500 } },
            .inSeason = true,
            .wordsAfterName = true },
    };
    return all;
}

} // namespace Companions

const QList<Companion>& filmCompanions()
{
    static const QList<Companion> all = Companions::films();
    return all;
}

const QList<Companion>& showCompanions()
{
    static const QList<Companion> all = Companions::shows();
    return all;
}

} // namespace LayoutTables
