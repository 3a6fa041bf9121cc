// The rules of the social screens that need no service: names, initials, the owner's handle,
// count lines, grouping and the profile header's counters and backdrop.
#include "Friends/FriendFaces.h"
#include "Friends/FriendProfilePage.h"
#include "Friends/ProfileHeader.h"
#include "Friends/ProfileSheet.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a bare profile whose id is the handle behind an "id-" prefix, so "lea" gets "id-lea". The
// last three fields stay empty: the name rule tested with it needs only the handle and the display
// name.
VimboProfile profile(const QString& handle, std::optional<QString> displayName = std::nullopt)
{
    return VimboProfile { u"id-"_s + handle, handle, std::move(displayName), {}, {}, {} };
}

TEST(FriendFaces, OnlyTheExactOwnerHandleWearsTheBadge)
{
    // The match is exact: another case, an accent, a leading @ or a trailing underscore each lose
    // the badge, and so does an empty handle.
    const std::vector<std::pair<QString, bool>> cases { { u"vimbo"_s, true }, { u"Vimbo"_s, false },
        { u"vimbó"_s, false }, { u"@vimbo"_s, false }, { u"vimbo_"_s, false }, { QString(), false } };
    for (const auto& [handle, owner] : cases)
        EXPECT_EQ(FriendFaces::isOwner(handle), owner) << handle.toStdString();
}

TEST(FriendFaces, ABlankDisplayNameGivesWayToTheHandle)
{
    // Null, empty and whitespace-only names all fall back to the handle with its @. A real name is
    // trimmed at both ends, and markup comes back character for character, neither stripped nor
    // escaped.
    const std::vector<std::pair<std::optional<QString>, QString>> cases { { std::nullopt, u"@lea"_s },
        { QString(), u"@lea"_s }, { u"  \n\t "_s, u"@lea"_s }, { u"  Léa Seydoux\n"_s, u"Léa Seydoux"_s },
        { u"<b>Léa</b>"_s, u"<b>Léa</b>"_s } };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(FriendFaces::primaryName(profile(u"lea"_s, name)), shown) << shown.toStdString();
}

TEST(FriendFaces, TheInitialIsTheFirstGraphemeInUpperCase)
{
    // The third case spells é as e followed by the combining accent U+0301. Taking a single QChar
    // would give a bare E, so the cut has to fall on a grapheme boundary.
    const std::vector<std::pair<QString, QString>> cases { { u"elodie"_s, u"E"_s }, { u"élodie"_s, u"É"_s },
        { u"e\u0301lo"_s, u"E\u0301"_s }, { u"42"_s, u"4"_s }, { QString(), u"?"_s } };
    for (const auto& [handle, initial] : cases)
        EXPECT_EQ(FriendFaces::initial(handle), initial) << handle.toStdString();
}

TEST(FriendProfilePage, TheCountLineIsSingularForOneOnly)
{
    // The working flag matters only at 0, where it separates loading from a truly empty list.
    // Counts of 1 and 12 keep their line during a reload.
    const std::vector<std::tuple<qsizetype, bool, QString>> cases { { 0, true, u"Chargement…"_s },
        { 0, false, u"Aucun coup de cœur pour l'instant"_s }, { 1, false, u"1 coup de cœur"_s },
        { 1, true, u"1 coup de cœur"_s }, { 2, false, u"2 coups de cœur"_s }, { 12, true, u"12 coups de cœur"_s } };
    for (const auto& [count, working, line] : cases)
        EXPECT_EQ(FriendProfilePage::countLine(count, working), line) << count << working;
}

TEST(ProfileSheet, FavouritesGroupByFriendInOrderOfFirstAppearance)
{
    const auto favorite = [](const QString& handle, int id) {
        return *FriendFavorite::make(handle, std::nullopt, u"movie:tmdb:%1"_s.arg(id));
    };
    // The input interleaves a, b, a: item 3 must join the group that item 1 opened instead of
    // starting a third, and items keep their input order inside a group.
    const QList<ProfileSheet::Group> groups
        = ProfileSheet::grouped({ favorite(u"a"_s, 1), favorite(u"b"_s, 2), favorite(u"a"_s, 3) });
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].handle, u"a"_s);
    EXPECT_EQ(groups[0].items, (QList<FriendFavorite> { favorite(u"a"_s, 1), favorite(u"a"_s, 3) }));
    EXPECT_EQ(groups[1].handle, u"b"_s);
    EXPECT_EQ(groups[1].items, (QList<FriendFavorite> { favorite(u"b"_s, 2) }));
    EXPECT_TRUE(ProfileSheet::grouped({}).isEmpty());
}

// Builds a title whose first files, as many as "watched" says, have a progress entry. With 6 and
// 5, the file at index 5 has no entry at all, rather than one marked unfinished.
LibraryItem title(const QString& name, int files, int watched, std::optional<QString> backdrop = std::nullopt)
{
    LibraryItem item;
    item.media.id = name;
    item.media.title = name;
    item.media.backdropURL = std::move(backdrop);
    for (int index = 0; index < files; ++index) {
        VideoFile file;
        file.id = u"%1-%2"_s.arg(name).arg(index);
        item.files.append(file);
        if (index < watched)
            item.progress.insert(file.id, { file.id, name, 3600, 3600, true, 1, {} });
    }
    return item;
}

TEST(ProfileHeader, CountersUseTheSingularUpToOne)
{
    // French keeps the singular for 0 as well as 1, so the plural starts at 2.
    const std::vector<std::pair<qsizetype, QString>> cases { { 0, u"ami"_s }, { 1, u"ami"_s }, { 2, u"amis"_s },
        { 31, u"amis"_s } };
    for (const auto& [count, label] : cases)
        EXPECT_EQ(ProfileHeader::counterLabel(count, u"amis"_s, u"ami"_s), label) << count;
}

TEST(ProfileHeader, OnlyTitlesWithEveryFileWatchedCountAsSeen)
{
    // The 1 of 1 and 6 of 6 titles count, the 5 of 6 one does not. The title without files needs
    // its own exclusion, since "every file is watched" holds trivially for an empty list.
    EXPECT_EQ(ProfileHeader::vusCount({ title(u"Film vu"_s, 1, 1), title(u"Série finie"_s, 6, 6),
                  title(u"Série en cours"_s, 6, 5), title(u"Film pas vu"_s, 1, 0), title(u"Sans fichier"_s, 0, 0) }),
        2);
}

TEST(ProfileHeader, TheBackdropComesFromTheFirstFavouriteWithABackdropAddress)
{
    const auto chosen = [](const QList<LibraryItem>& favorites) {
        const std::optional<LibraryItem> item = ProfileHeader::backdropTitle(favorites);
        return item ? item->media.title : u"aucun"_s;
    };
    EXPECT_EQ(chosen({ title(u"A"_s, 0, 0), title(u"B"_s, 0, 0, u"https://b"_s), title(u"C"_s, 0, 0, u"x"_s) }), u"B"_s);
    // QString() fills the optional with an empty string, unlike std::nullopt, so B still goes
    // before A.
    EXPECT_EQ(chosen({ title(u"A"_s, 0, 0), title(u"B"_s, 0, 0, QString()) }), u"B"_s) << "an empty address counts";
    // When no favourite has an address, the first one is returned anyway; only an empty list gives
    // nothing.
    EXPECT_EQ(chosen({ title(u"A"_s, 0, 0), title(u"B"_s, 0, 0) }), u"A"_s);
    EXPECT_EQ(chosen({}), u"aucun"_s);
}

} // namespace
