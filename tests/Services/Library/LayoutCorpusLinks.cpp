// Folders and files linked into the library: a disk, a NAS share, one film on a shelf. However many
// paths reach a file it is one file; a loop of links is never walked; what a disk unplugged or a folder
// that may not be entered held stays as it was.
#include "LayoutCorpus.h"

using namespace Qt::StringLiterals;

namespace LayoutCorpus {

namespace {

/// A show's file followed by its season and episode.
QString linkedEpisode(const QString& file, int season, int episode)
{
    // The number follows the last space and is not padded, so episode 2 of season 1 gives
    // "VF/Dark/Dark.S01E02.mkv 1x2". Season and episode come from the caller and are never
    // compared with the file's own name, so an expected title must state the same numbers as the
    // S01E02 in its path.
    return file + u' ' + QString::number(season) + u'x' + QString::number(episode);
}

/// One file reached by two paths: a disk linked whole and one of its films linked into a shelf, two
/// shelves of shows linking one folder, a file linked beside itself or from the film folder.
QList<Layout> oneFileByTwoPaths()
{
    // Link targets are relative to the folder that holds the library, while files are relative to
    // the library itself: "../disque/Alien.1979.2160p.mkv" and the target
    // "disque/Alien.1979.2160p.mkv" are one file. Where files lists two paths to one file, titles
    // lists one of them, and not always the first: Dune is expected at "À voir/Dune", though its
    // path under "Disque2" comes earlier. Dark's first episode is expected under "VF" alone, and
    // "VOSTFR" still gives Lupin. The two links whose target is a file, not a folder, set two
    // further flags.
    return {
        { .what = "a disk linked into the film folder and one of its films linked into a shelf",
            .files = { u"Disque2/Dune (2021)/Dune.2021.2160p.mkv"_s, u"Disque2/Heat (1995)/Heat.1995.1080p.mkv"_s,
                u"À voir/Dune/Dune.2021.2160p.mkv"_s, u"Le Grand Bleu (1988)/Le.Grand.Bleu.1988.mkv"_s },
            .titles = { { u"Dune"_s, { u"À voir/Dune/Dune.2021.2160p.mkv"_s }, 2021 },
                { u"Heat"_s, { u"Disque2/Heat (1995)/Heat.1995.1080p.mkv"_s }, 1995 },
                { u"Le Grand Bleu"_s, { u"Le Grand Bleu (1988)/Le.Grand.Bleu.1988.mkv"_s }, 1988 } },
            .links = { { u"Disque2"_s, u"disque/films"_s }, { u"À voir/Dune"_s, u"disque/films/Dune (2021)"_s } } },
        { .what = "two shelves of shows linking one show kept elsewhere",
            .files = { u"VF/Dark/Dark.S01E01.mkv"_s, u"VF/Dark/Dark.S01E02.mkv"_s, u"VOSTFR/Dark/Dark.S01E01.mkv"_s,
                u"VOSTFR/Lupin/Lupin.S01E01.mkv"_s },
            .titles = { { u"Dark"_s,
                            { linkedEpisode(u"VF/Dark/Dark.S01E01.mkv"_s, 1, 1),
                                linkedEpisode(u"VF/Dark/Dark.S01E02.mkv"_s, 1, 2) } },
                { u"Lupin"_s, { linkedEpisode(u"VOSTFR/Lupin/Lupin.S01E01.mkv"_s, 1, 1) } } },
            .kind = MediaKind::series,
            .links = { { u"VF/Dark"_s, u"disque/Dark"_s }, { u"VOSTFR/Dark"_s, u"disque/Dark"_s } } },
        { .what = "a film's file linked beside itself under another name",
            .files = { u"Heat (1995)/Heat.1995.1080p.mkv"_s },
            .titles = { { u"Heat"_s, { u"Heat (1995)/Heat.1995.1080p.mkv"_s }, 1995 } },
            .links = { { u"Heat (1995)/Heat.1995.mkv"_s, u"Films/Heat (1995)/Heat.1995.1080p.mkv"_s, true, true } } },
        { .what = "a file of a linked disk linked into the film folder too",
            .files = { u"../disque/Alien.1979.2160p.mkv"_s, u"Heat.1995.1080p.mkv"_s },
            .titles = { { u"Alien"_s, { u"Alien.1979.mkv"_s }, 1979 },
                { u"Heat"_s, { u"Heat.1995.1080p.mkv"_s }, 1995 } },
            .links = { { u"Alien.1979.mkv"_s, u"disque/Alien.1979.2160p.mkv"_s, true, true },
                { u"Disque"_s, u"disque"_s } } },
    };
}

/// Links that lead back to a folder on the way, or to one that holds the library: never walked,
/// each named; the folders they would read again are read once.
QList<Layout> loopsOfLinks()
{
    // A link whose path runs through another link comes after it in the list, as "VF/VOSTFR"
    // exists inside what "VF" leads to. In the first layout the walk enters ext/VF, then
    // ext/VOSTFR; both links there lead back to ext/VF, and "VF/retour" leads to ext, which holds
    // the two folders already read. All three are warned of, and Dark and Lupin still appear once.
    // "/proc" neither holds the library nor lies on the way, but it is the kernel's virtual tree,
    // so it is refused like "/". The target "." is the folder holding the series folder, so
    // following it would reach Dark again.
    return {
        { .what = "a loop of links in the series folder, two links out of one folder leading back",
            .files = { u"VF/Dark/Dark.S01E01.mkv"_s, u"VF/VOSTFR/Lupin/Lupin.S01E01.mkv"_s },
            .titles = { { u"Dark"_s, { linkedEpisode(u"VF/Dark/Dark.S01E01.mkv"_s, 1, 1) } },
                { u"Lupin"_s, { linkedEpisode(u"VF/VOSTFR/Lupin/Lupin.S01E01.mkv"_s, 1, 1) } } },
            .warned = { u"VF/VOSTFR/VF"_s, u"VF/VOSTFR/VF bis"_s, u"VF/retour"_s },
            .kind = MediaKind::series,
            .links = { { u"VF"_s, u"ext/VF"_s }, { u"VF/VOSTFR"_s, u"ext/VOSTFR"_s }, { u"VF/VOSTFR/VF"_s, u"ext/VF"_s },
                { u"VF/VOSTFR/VF bis"_s, u"ext/VF"_s }, { u"VF/retour"_s, u"ext"_s } } },
        { .what = "a loop of links in the film folder, two links out of one folder leading back",
            .files = { u"Disque/Heat (1995)/Heat.1995.mkv"_s, u"Disque/Autres/Alien (1979)/Alien.1979.mkv"_s },
            .titles = { { u"Heat"_s, { u"Disque/Heat (1995)/Heat.1995.mkv"_s }, 1995 },
                { u"Alien"_s, { u"Disque/Autres/Alien (1979)/Alien.1979.mkv"_s }, 1979 } },
            .warned = { u"Disque/Autres/retour"_s, u"Disque/Autres/retour bis"_s },
            .links = { { u"Disque"_s, u"ext/films"_s }, { u"Disque/Autres"_s, u"ext/autres"_s },
                { u"Disque/Autres/retour"_s, u"ext/films"_s }, { u"Disque/Autres/retour bis"_s, u"ext/films"_s } } },
        { .what = "links to the whole machine and to the system's own folders",
            .files = { u"Heat (1995)/Heat.1995.mkv"_s },
            .titles = { { u"Heat"_s, { u"Heat (1995)/Heat.1995.mkv"_s }, 1995 } },
            .warned = { u"Racine"_s, u"Noyau"_s },
            .links = { { u"Racine"_s, u"/"_s }, { u"Noyau"_s, u"/proc"_s } } },
        { .what = "a show's folder linking to the series folder's parent",
            .files = { u"Dark/Season 1/Dark.S01E01.mkv"_s },
            .titles = { { u"Dark"_s, { linkedEpisode(u"Dark/Season 1/Dark.S01E01.mkv"_s, 1, 1) } } },
            .warned = { u"Dark/Bibliothèque"_s },
            .kind = MediaKind::series,
            .links = { { u"Dark/Bibliothèque"_s, u"."_s } } },
    };
}

/// A disk unplugged, a folder that may be listed but not entered: what the library holds of them
/// stays, and comes back whole.
QList<Layout> outOfReach()
{
    // What is unplugged is the disk a link leads to, "disque2", not the link "Disque2" in the
    // library. These layouts give no second list of titles: the ten films, three of them on the
    // disk, are expected unchanged. In the series layout the disk takes the whole of Dark but just
    // the second season of Lupin, so one show is half present and must still keep both episodes. A
    // folder that cannot be entered differs: its file is in files but not in titles, and the
    // folder is warned of, so Dark is expected with 1x1 and without 2x1.
    return {
        { .what = "three films on a linked disk beside seven kept here, the disk unplugged",
            .files = { u"Disque2/Heat (1995)/Heat.1995.mkv"_s, u"Disque2/Alien.1979.1080p.mkv"_s,
                u"Disque2/Dune (2021)/Dune.2021.mkv"_s, u"Amélie (2001)/Amelie.2001.mkv"_s,
                u"Le Grand Bleu (1988)/Le.Grand.Bleu.1988.mkv"_s, u"La Haine (1995)/La.Haine.1995.mkv"_s,
                u"Léon (1994)/Leon.1994.mkv"_s, u"Nikita (1990)/Nikita.1990.mkv"_s, u"Subway (1985)/Subway.1985.mkv"_s,
                u"Taxi (1998)/Taxi.1998.mkv"_s },
            .titles = { { u"Heat"_s, { u"Disque2/Heat (1995)/Heat.1995.mkv"_s }, 1995 },
                { u"Alien"_s, { u"Disque2/Alien.1979.1080p.mkv"_s }, 1979 },
                { u"Dune"_s, { u"Disque2/Dune (2021)/Dune.2021.mkv"_s }, 2021 },
                { u"Amélie"_s, { u"Amélie (2001)/Amelie.2001.mkv"_s }, 2001 },
                { u"Le Grand Bleu"_s, { u"Le Grand Bleu (1988)/Le.Grand.Bleu.1988.mkv"_s }, 1988 },
                { u"La Haine"_s, { u"La Haine (1995)/La.Haine.1995.mkv"_s }, 1995 },
                { u"Léon"_s, { u"Léon (1994)/Leon.1994.mkv"_s }, 1994 },
                { u"Nikita"_s, { u"Nikita (1990)/Nikita.1990.mkv"_s }, 1990 },
                { u"Subway"_s, { u"Subway (1985)/Subway.1985.mkv"_s }, 1985 },
                { u"Taxi"_s, { u"Taxi (1998)/Taxi.1998.mkv"_s }, 1998 } },
            .links = { { u"Disque2"_s, u"disque2/films"_s } },
            .unplugged = { u"disque2"_s } },
        { .what = "a show and a season on a linked disk, the disk unplugged",
            .files = { u"Dark/Dark.S01E01.mkv"_s, u"Dark/Dark.S01E02.mkv"_s, u"Lupin/Season 1/Lupin.S01E01.mkv"_s,
                u"Lupin/Season 2/Lupin.S02E01.mkv"_s },
            .titles = { { u"Dark"_s,
                            { linkedEpisode(u"Dark/Dark.S01E01.mkv"_s, 1, 1),
                                linkedEpisode(u"Dark/Dark.S01E02.mkv"_s, 1, 2) } },
                { u"Lupin"_s,
                    { linkedEpisode(u"Lupin/Season 1/Lupin.S01E01.mkv"_s, 1, 1),
                        linkedEpisode(u"Lupin/Season 2/Lupin.S02E01.mkv"_s, 2, 1) } } },
            .kind = MediaKind::series,
            .links = { { u"Dark"_s, u"disque2/Dark"_s }, { u"Lupin/Season 2"_s, u"disque2/Lupin S2"_s } },
            .unplugged = { u"disque2"_s } },
        { .what = "a film's folder that may be listed but not entered",
            .files = { u"Heat (1995)/Heat.1995.mkv"_s, u"Alien (1979)/Alien.1979.mkv"_s },
            .titles = { { u"Alien"_s, { u"Alien (1979)/Alien.1979.mkv"_s }, 1979 } },
            .warned = { u"Heat (1995)"_s },
            .unopenable = { u"Heat (1995)"_s } },
        { .what = "a show's season folder that may be listed but not entered",
            .files = { u"Dark/Season 1/Dark.S01E01.mkv"_s, u"Dark/Season 2/Dark.S02E01.mkv"_s },
            .titles = { { u"Dark"_s, { linkedEpisode(u"Dark/Season 1/Dark.S01E01.mkv"_s, 1, 1) } } },
            .warned = { u"Dark/Season 2"_s },
            .kind = MediaKind::series,
            .unopenable = { u"Dark/Season 2"_s } },
    };
}

/// A link made anew to another disk's copy of what it held.
QList<Layout> swappedLinks()
{
    // The copy on "disque3" is listed with "../" because it lies outside the library and no link
    // leads to it at first, so titles leaves it out. Once the link is made anew, the same library
    // path shows the other disk: Heat's 1080p file is gone and "Heat (1995)/Heat.1995.2160p.mkv"
    // takes its place, while Alien, which is not behind the link, stays as it was. Dark's first
    // episode keeps its path although the file behind it is another one, and 1x2 is expected after
    // the swap alone.
    return {
        { .what = "a film's folder linked to another disk's copy",
            .files = { u"Heat (1995)/Heat.1995.1080p.mkv"_s, u"../disque3/Heat (1995)/Heat.1995.2160p.mkv"_s,
                u"Alien.1979.1080p.mkv"_s },
            .titles = { { u"Heat"_s, { u"Heat (1995)/Heat.1995.1080p.mkv"_s }, 1995 },
                { u"Alien"_s, { u"Alien.1979.1080p.mkv"_s }, 1979 } },
            .links = { { u"Heat (1995)"_s, u"disque2/Heat (1995)"_s } },
            .swapped = { { u"Heat (1995)"_s, u"disque3/Heat (1995)"_s } },
            .afterSwap = { { u"Heat"_s, { u"Heat (1995)/Heat.1995.2160p.mkv"_s }, 1995 },
                { u"Alien"_s, { u"Alien.1979.1080p.mkv"_s }, 1979 } } },
        { .what = "a show's folder linked to another disk's copy holding one more episode",
            .files = { u"Dark/Dark.S01E01.mkv"_s, u"../disque3/Dark/Dark.S01E01.mkv"_s,
                u"../disque3/Dark/Dark.S01E02.mkv"_s },
            .titles = { { u"Dark"_s, { linkedEpisode(u"Dark/Dark.S01E01.mkv"_s, 1, 1) } } },
            .kind = MediaKind::series,
            .links = { { u"Dark"_s, u"disque2/Dark"_s } },
            .swapped = { { u"Dark"_s, u"disque3/Dark"_s } },
            .afterSwap = { { u"Dark"_s,
                { linkedEpisode(u"Dark/Dark.S01E01.mkv"_s, 1, 1), linkedEpisode(u"Dark/Dark.S01E02.mkv"_s, 1, 2) } } } },
    };
}

} // namespace

// The one function here outside the unnamed namespace, and so the way in to the four groups above.
// A new group has to be joined to this sum, or nothing calls it and its layouts are never handed
// out.
QList<Layout> linkedLayouts()
{
    // The lists are joined end to end in this order, and no layout is dropped or merged. Each one
    // describes its own folders and links, which is why names such as "Disque2" and "disque2" can
    // come back from one layout to the next with other contents.
    return oneFileByTwoPaths() + loopsOfLinks() + outOfReach() + swappedLinks();
}

} // namespace LayoutCorpus
