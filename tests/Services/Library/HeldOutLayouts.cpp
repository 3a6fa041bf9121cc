/*
 * Ties each family's name and group to the function that builds its layouts, in one table the test
 * suite walks to make its parameterised rows. The table holds function pointers, so a family's
 * layouts are built when its function is called through them, not with the table.
 */
#include "HeldOutLayouts.h"

namespace HeldOutLayouts {

const QList<Family>& families()
{
    // A name joined to a row's index, as in AnimeShelves_9, becomes the test's name and the key in
    // readOtherwise. Names must therefore stay unique and keep to letters, digits and underscores.
    static const QList<Family> all {
        { "MediaServerFilmFolders", "folders", &mediaServerFilmFolders },
        { "DownloadManagerFilmFolders", "folders", &downloadManagerFilmFolders },
        { "SceneFilmReleases", "folders", &sceneFilmReleases },
        { "DownloadSitePrefixes", "folders", &downloadSitePrefixes },
        { "GenreAndDirectorShelves", "folders", &genreAndDirectorShelves },
        { "SagaAndCollectionShelves", "folders", &sagaAndCollectionShelves },
        { "FrenchLibraryShelves", "folders", &frenchLibraryShelves },
        { "ShowFoldersAndShelves", "folders", &showFoldersAndShelves },
        { "AnimeShelves", "folders", &animeShelves },
        { "SystemFolders", "folders", &systemFolders },
        { "LinkedFolders", "folders", &linkedFolders },
        { "WeeklyAbsoluteAnime", "numbering", &weeklyAbsoluteAnime },
        { "AnimeSequelSeasons", "numbering", &animeSequelSeasons },
        { "DailyShows", "numbering", &dailyShows },
        { "SpecialsOvasAndPilots", "numbering", &specialsOvasAndPilots },
        { "PartOfMiniseries", "numbering", &partOfMiniseries },
        { "BareNumbers", "numbering", &bareNumbers },
        { "MultiEpisodeFiles", "numbering", &multiEpisodeFiles },
        { "ExtrasBesideEpisodes", "numbering", &extrasBesideEpisodes },
        { "EpisodeCopies", "numbering", &episodeCopies },
        { "WatchedAndDeleted", "numbering", &watchedAndDeleted },
        { "FilmUpgrades", "numbering", &filmUpgrades },
    };
    return all;
}

} // namespace HeldOutLayouts
