#pragma once

// Layouts written from the conventions people follow, and from nothing the scanner does: the
// naming guides media servers publish, the default formats of film and series download managers,
// anime release groups, scene and French download-site names, the shelves people sort a library
// into, and the folders NAS systems and desktops leave behind (docs/layout-conventions.md). They
// are held out of the corpus, so that they check the scanner rather than describe it. Each family
// is named after its convention.
#include "LayoutCorpus.h"

namespace HeldOutLayouts {

using LayoutCorpus::Layout;

// How folders and names are read.
[[nodiscard]] QList<Layout> mediaServerFilmFolders();
[[nodiscard]] QList<Layout> downloadManagerFilmFolders();
[[nodiscard]] QList<Layout> sceneFilmReleases();
[[nodiscard]] QList<Layout> downloadSitePrefixes();
[[nodiscard]] QList<Layout> genreAndDirectorShelves();
[[nodiscard]] QList<Layout> sagaAndCollectionShelves();
[[nodiscard]] QList<Layout> frenchLibraryShelves();
[[nodiscard]] QList<Layout> showFoldersAndShelves();
[[nodiscard]] QList<Layout> animeShelves();
[[nodiscard]] QList<Layout> systemFolders();
[[nodiscard]] QList<Layout> linkedFolders();

// How episodes are numbered, and files that come and go.
[[nodiscard]] QList<Layout> weeklyAbsoluteAnime();
[[nodiscard]] QList<Layout> animeSequelSeasons();
[[nodiscard]] QList<Layout> dailyShows();
[[nodiscard]] QList<Layout> specialsOvasAndPilots();
[[nodiscard]] QList<Layout> partOfMiniseries();
[[nodiscard]] QList<Layout> bareNumbers();
[[nodiscard]] QList<Layout> multiEpisodeFiles();
[[nodiscard]] QList<Layout> extrasBesideEpisodes();
[[nodiscard]] QList<Layout> episodeCopies();
[[nodiscard]] QList<Layout> watchedAndDeleted();
[[nodiscard]] QList<Layout> filmUpgrades();

/// A family of layouts, named after its convention.
struct Family
{
    const char* name;
    const char* group; ///< "folders" (how folders and names read) or "numbering"
    QList<Layout> (*layouts)();
};

[[nodiscard]] const QList<Family>& families();

} // namespace HeldOutLayouts
