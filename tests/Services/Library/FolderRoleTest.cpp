// What a folder's name alone says of its role, as NAS systems, desktops, media servers' guides and
// download managers name folders, and the comparisons of titles the roles rest on.
#include "Services/Library/FolderRole.h"

#include "Services/Library/LibraryScanner.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const char* named(FolderRole role)
{
    switch (role) {
    case FolderRole::shelf:
        return "shelf";
    case FolderRole::title:
        return "title";
    case FolderRole::season:
        return "season";
    case FolderRole::extras:
        return "extras";
    case FolderRole::system:
        return "system";
    }
    return "?";
}

TEST(FolderRoles, ANameAloneTellsSystemExtrasAndSeasonFolders)
{
    const std::pair<QString, FolderRole> cases[] = {
        { u"#recycle"_s, FolderRole::system },
        { u"@Recycle"_s, FolderRole::system },
        { u"$RECYCLE.BIN"_s, FolderRole::system },
        { u"RECYCLER"_s, FolderRole::system },
        { u"System Volume Information"_s, FolderRole::system },
        { u"#snapshot"_s, FolderRole::system },
        { u"@Recently-Snapshot"_s, FolderRole::system },
        { u"@eaDir"_s, FolderRole::system },
        { u"lost+found"_s, FolderRole::system },
        { u"FOUND.000"_s, FolderRole::system },
        // Download and server tools' working folders.
        { u"@Transcode"_s, FolderRole::system },
        { u"Plex Versions"_s, FolderRole::system },
        { u"_UNPACK_Ronin.1998.1080p.BluRay.x264-GRP"_s, FolderRole::system },
        { u"_FAILED_Ronin.1998.1080p.BluRay.x264-GRP"_s, FolderRole::system },
        { u"_unpack"_s, FolderRole::system },
        { u"Ronin.1998.1080p.BluRay.x264-GRP.#1048"_s, FolderRole::system },
        { u"Ronin.1998.#Director's Cut"_s, FolderRole::shelf },
        { u"Plex"_s, FolderRole::shelf },
        { u"_Unpacked Films"_s, FolderRole::shelf },
        { u"Making-of"_s, FolderRole::extras },
        { u"Scènes coupées"_s, FolderRole::extras },
        { u"Extras"_s, FolderRole::extras },
        { u"Behind The Scenes"_s, FolderRole::extras },
        { u"Deleted Scenes"_s, FolderRole::extras },
        { u"Sous-titres"_s, FolderRole::extras },
        { u"Saison 2"_s, FolderRole::season },
        { u"Season 02"_s, FolderRole::season },
        { u"S03"_s, FolderRole::season },
        { u"Series 3"_s, FolderRole::season },
        { u"Livre IV"_s, FolderRole::season },
        { u"Dark.S01.1080p.WEB.x264-GRP"_s, FolderRole::season },
        { u"Specials"_s, FolderRole::season },
        { u"Spéciaux"_s, FolderRole::season },
        { u"OVA"_s, FolderRole::season },
        { u"Season 2024"_s, FolderRole::season },
        { u"Saison 2023"_s, FolderRole::season },
        { u"Other"_s, FolderRole::shelf },
        { u"Clips"_s, FolderRole::shelf },
        { u"Disc 1"_s, FolderRole::season },
        { u"Anime"_s, FolderRole::shelf },
        { u"VOSTFR"_s, FolderRole::shelf },
        { u"Recyclage"_s, FolderRole::shelf },
        { u"Special Ops Lioness"_s, FolderRole::shelf },
        { u"System of a Down Live"_s, FolderRole::shelf },
        { u"Found Footage"_s, FolderRole::shelf },
    };
    for (const auto& [name, role] : cases) {
        EXPECT_STREQ(named(FolderRoles::byName(name, LibraryScanner::defaultExcludedFolderNames())), named(role))
            << name.toStdString();
    }
}

// Inside a title's folder, the extras folders media servers read there and a box set's bonus disc;
// elsewhere those names may be a shelf's or a show's (above: "Other" and "Clips" are shelves by name).
TEST(FolderRoles, ATitlesOwnExtrasFoldersAreToldByName)
{
    for (const QString& name : { u"Other"_s, u"others"_s, u"Clips"_s, u"Scenes"_s, u"Backdrops"_s, u"Bonus Disc"_s,
             u"Bonus.Disc.2"_s, u"Bonus DVD"_s, u"Extras Disc"_s, u"Special Features"_s, u"Bonus Features"_s })
        EXPECT_TRUE(FolderRoles::isTitleExtrasFolder(name)) << name.toStdString();
    for (const QString& name :
        { u"Other Worlds"_s, u"Anime"_s, u"Season 1"_s, u"Bonus Round"_s, u"Specials"_s, u"Clipse"_s })
        EXPECT_FALSE(FolderRoles::isTitleExtrasFolder(name)) << name.toStdString();
}

// Inside a title's own folder a folder named after the title is read without it ("Friends Bonus" is the
// show's bonus, "Friends Specials" its specials); another title's name is a part of the title.
TEST(FolderRoles, AFolderInsideATitleIsReadWithoutTheTitlesName)
{
    const QSet<QString> excluded = LibraryScanner::defaultExcludedFolderNames();
    const std::tuple<QString, QString, FolderRole> cases[] = {
        { u"Friends Bonus"_s, u"Friends"_s, FolderRole::extras },
        { u"Friends - Behind The Scenes"_s, u"Friends"_s, FolderRole::extras },
        { u"Friends.Specials"_s, u"Friends"_s, FolderRole::season },
        { u"Breaking Bad Saison 2"_s, u"Breaking Bad"_s, FolderRole::season },
        { u"Other"_s, u"Breaking Bad"_s, FolderRole::extras },
        { u"El Camino"_s, u"Breaking Bad"_s, FolderRole::title },
        { u"Friends Bonus"_s, QString(), FolderRole::title },
        { u"Friendship Bonus"_s, u"Friends"_s, FolderRole::title },
    };
    for (const auto& [name, title, role] : cases)
        EXPECT_STREQ(named(FolderRoles::insideTitle(name, title, excluded)), named(role)) << name.toStdString();
    EXPECT_EQ(FolderRoles::withoutLeadingTitle(u"L'Été meurtrier - Bonus", u"L'Ete meurtrier"), u"Bonus"_s);
    for (const QString& name : { u"Sample"_s, u"Subs"_s, u"Sous-titres"_s, u"Proof"_s })
        EXPECT_TRUE(FolderRoles::neverHoldsTitles(name)) << name.toStdString();
    for (const QString& name : { u"Extras"_s, u"Bonus"_s, u"Shorts"_s })
        EXPECT_FALSE(FolderRoles::neverHoldsTitles(name)) << name.toStdString();
}

TEST(FolderRoles, WhatNamesNoFilmAndWhatDatesOne)
{
    for (const QString& title :
        { u"movie"_s, u"Film"_s, u"title_t00"_s, u"Title T03"_s, u"title00"_s, u"00800"_s, u"00001"_s, QString() })
        EXPECT_TRUE(FolderRoles::namesNoFilm(title)) << title.toStdString();
    for (const QString& title : { u"Heat"_s, u"Titles"_s, u"Filmage"_s, u"1917"_s, u"300"_s, u"2012"_s })
        EXPECT_FALSE(FolderRoles::namesNoFilm(title)) << title.toStdString();
    // Phones' and cameras' own names (Android, Pixel, Samsung, iPhone, DCF, GoPro).
    for (const QString& name :
        { u"VID_20190615_153012.mp4"_s, u"PXL_20230415_183512345.mp4"_s, u"20190615_153012.mp4"_s, u"IMG_4521.MOV"_s,
            u"MVI_0042.AVI"_s, u"GOPR0001.MP4"_s, u"VID_20211110_102240_355.mp4"_s })
        EXPECT_TRUE(FolderRoles::isCameraName(name)) << name.toStdString();
    for (const QString& name : { u"Heat (1995).mkv"_s, u"IMG.mkv"_s, u"1917.mkv"_s, u"Vidocq (2001).mkv"_s })
        EXPECT_FALSE(FolderRoles::isCameraName(name)) << name.toStdString();
    for (const QString& name : { u"Raiders (1981)"_s, u"Le Samouraï [1967]"_s })
        EXPECT_TRUE(FolderRoles::isTitleAndYear(name)) << name.toStdString();
    for (const QString& name : { u"2023"_s, u"(2023)"_s, u"Sorties 2023"_s, u"Hunger Games (2012-2015)"_s })
        EXPECT_FALSE(FolderRoles::isTitleAndYear(name)) << name.toStdString();
}

// The disc formats' own folders (Blu-ray, DVD, HD DVD, a camera's AVCHD) begin with these; a shelf
// named like one of their inner folders is none.
TEST(FolderRoles, ADiscsOwnFoldersBeginAtItsTop)
{
    for (const QString& name : { u"BDMV"_s, u"bdmv"_s, u"VIDEO_TS"_s, u"HVDVD_TS"_s, u"AVCHD"_s })
        EXPECT_TRUE(FolderRoles::isDiscTop(name)) << name.toStdString();
    for (const QString& name : { u"STREAM"_s, u"Stream"_s, u"BDMV Collection"_s, u"Video"_s, u"PRIVATE"_s })
        EXPECT_FALSE(FolderRoles::isDiscTop(name)) << name.toStdString();
}

} // namespace
