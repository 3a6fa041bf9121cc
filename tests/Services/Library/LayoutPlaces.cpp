// Where people put a title: loose, in its own folder, on shelves one to three deep, in a show's
// folder with or without season folders, in a season pack, on a linked disk, and where a system or
// a tool keeps copies for itself (docs/layout-conventions.md).
#include "LayoutTables.h"

using namespace Qt::StringLiterals;

namespace LayoutTables {

namespace Places {

const QString OtherDisk = u"Autre disque"_s;

const QList<Place> Films {
    { u"loose"_s, u"loose in the films folder"_s, {} },
    { u"own folders"_s, u"its own folder"_s, u"{folder}/"_s, true },
    { u"shelves"_s, u"loose on a shelf"_s, u"Science-Fiction/"_s, false, false, {}, {}, {}, u"Science-Fiction/"_s },
    { u"shelves"_s, u"its own folder on a shelf"_s, u"Science-Fiction/{folder}/"_s, true, false, {}, {}, {},
        u"Science-Fiction/"_s },
    { u"shelves"_s, u"its own folder two shelves down"_s, u"Genres/Science-Fiction/{folder}/"_s, true, false, {}, {},
        {}, u"Genres/Science-Fiction/"_s },
    { u"shelves"_s, u"its own folder three shelves down"_s, u"Vidéothèque/Genres/Drame/{folder}/"_s, true, false, {},
        {}, {}, u"Vidéothèque/Genres/Drame/"_s },
    { u"shelves"_s, u"loose two shelves down"_s, u"À voir/Nouveautés/"_s, false, false, {}, {}, {},
        u"À voir/Nouveautés/"_s },
    { u"shelves"_s, u"a download client's finished folder"_s, u"Téléchargements/Terminés/{folder}/"_s, true, false, {},
        {}, {}, u"Téléchargements/Terminés/"_s },
    { u"linked disks"_s, u"its own folder on a linked disk"_s, u"Disque2/{folder}/"_s, true, false,
        { { u"Disque2"_s, OtherDisk + u"/Films"_s } }, {}, OtherDisk },
    { u"linked disks"_s, u"a linked disk reached by two links"_s, u"Disque2/{folder}/"_s, true, false,
        { { u"Disque2"_s, OtherDisk + u"/Films"_s }, { u"Disque2 bis"_s, OtherDisk + u"/Films"_s } },
        { u"Disque2 bis/"_s, u"Disque2/"_s } },
    { u"linked disks"_s, u"its own folder linked from another disk"_s, u"{folder}/"_s, true, false,
        { { u"{folder}"_s, OtherDisk + u"/{folder}"_s } }, {}, OtherDisk },
    { u"linked disks"_s, u"its own folder linked into a shelf"_s, u"{folder}/"_s, true, false,
        { { u"À voir/{folder}"_s, u"Films/{folder}"_s } }, { u"À voir/{folder}/"_s, u"{folder}/"_s } },
    // Recycle bins, snapshots, a file system's repaired pieces: never the library's.
    { u"system folders"_s, u"a NAS recycle bin"_s, u"#recycle/{folder}/"_s, true, true },
    { u"system folders"_s, u"a QNAP recycle bin in a shelf"_s, u"Science-Fiction/@Recycle/{folder}/"_s, true, true },
    { u"system folders"_s, u"a Windows recycle bin"_s, u"$RECYCLE.BIN/S-1-5-21-1013/{folder}/"_s, true, true },
    { u"system folders"_s, u"a NAS snapshot"_s, u"#snapshot/GMT+01_2024-03-15_0100/{folder}/"_s, true, true },
    { u"system folders"_s, u"a file system's lost and found"_s, u"lost+found/{folder}/"_s, true, true },
    // A download client's working folders (SABnzbd's unpacking and failed downloads).
    { u"tool folders"_s, u"a download being unpacked"_s, u"_UNPACK_{folder}/"_s, true, true },
    { u"tool folders"_s, u"a failed download"_s, u"_FAILED_{folder}/"_s, true, true },
};

const QList<Place> Shows {
    { u"show folders"_s, u"its folder, Season 01"_s, u"{folder}/Season 01/"_s, true },
    { u"show folders"_s, u"its folder, Season 1"_s, u"{folder}/Season 1/"_s, true },
    { u"show folders"_s, u"its folder, Saison 1"_s, u"{folder}/Saison 1/"_s, true },
    { u"show folders"_s, u"its folder, S01"_s, u"{folder}/S01/"_s, true },
    { u"show folders"_s, u"its folder without season folders"_s, u"{folder}/"_s, true },
    { u"season packs"_s, u"a season pack in the series folder"_s, u"{pack}/"_s, true },
    { u"season packs"_s, u"a season pack in its folder"_s, u"{folder}/{pack}/"_s, true },
    { u"loose"_s, u"loose in the series folder"_s, {} },
    { u"shelves"_s, u"its folder on a shelf"_s, u"Séries US/{folder}/Season 01/"_s, true, false, {}, {}, {},
        u"Séries US/"_s },
    { u"shelves"_s, u"its folder two shelves down"_s, u"Séries/Terminées/{folder}/Saison 1/"_s, true, false, {}, {}, {},
        u"Séries/Terminées/"_s },
    { u"shelves"_s, u"its folder three shelves down"_s, u"Vidéothèque/Séries/Anime/{folder}/Season 01/"_s, true, false,
        {}, {}, {}, u"Vidéothèque/Séries/Anime/"_s },
    { u"shelves"_s, u"loose on a shelf"_s, u"À regarder/"_s, false, false, {}, {}, {}, u"À regarder/"_s },
    { u"linked disks"_s, u"its folder on a linked disk"_s, u"Disque2/{folder}/Season 01/"_s, true, false,
        { { u"Disque2"_s, OtherDisk + u"/Séries"_s } }, {}, OtherDisk },
    { u"linked disks"_s, u"a linked disk reached by two links"_s, u"Disque2/{folder}/Season 01/"_s, true, false,
        { { u"Disque2"_s, OtherDisk + u"/Séries"_s }, { u"Disque2 bis"_s, OtherDisk + u"/Séries"_s } },
        { u"Disque2 bis/"_s, u"Disque2/"_s } },
    { u"linked disks"_s, u"its season on another disk"_s, u"{folder}/Season 01/"_s, true, false,
        { { u"{folder}/Season 01"_s, OtherDisk + u"/{folder} S01"_s } }, {}, OtherDisk },
    { u"linked disks"_s, u"its folder linked into a shelf"_s, u"{folder}/Season 01/"_s, true, false,
        { { u"À regarder/{folder}"_s, u"Series/{folder}"_s } }, { u"À regarder/{folder}/"_s, u"{folder}/"_s } },
    { u"system folders"_s, u"a NAS recycle bin"_s, u"#recycle/{folder}/Season 01/"_s, true, true },
    { u"system folders"_s, u"a Windows recycle bin"_s, u"$RECYCLE.BIN/S-1-5-21-1013/{folder}/"_s, true, true },
    { u"system folders"_s, u"a NAS snapshot"_s, u"#snapshot/GMT+01_2024-03-15_0100/{folder}/Season 01/"_s, true, true },
    { u"tool folders"_s, u"a download being unpacked"_s, u"_UNPACK_{folder}/"_s, true, true },
};

} // namespace Places

const QList<Place>& filmPlaces()
{
    return Places::Films;
}

const QList<Place>& showPlaces()
{
    return Places::Shows;
}

} // namespace LayoutTables
