/*
 * Checks how a title's marks and progress become a weight, how weighted titles become ranked
 * genres, and how lists of genres and of recommendations are merged. `title` builds an item in
 * memory from marks and one progress per file, made by `watched` and `at`, and the tests hand such
 * items or plain lists straight to the functions of LibraryTaste. They share no state and need no
 * order.
 */
#include "Store/LibraryTaste.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Marks
{
    bool favorite = false;
    bool disliked = false;
    std::optional<qint64> rating;
};

/// A title with one file per given progress (position, duration, watched).
LibraryItem title(const QStringList& genres, Marks marks, const QList<PlaybackProgress>& files = {})
{
    LibraryItem item;
    // The same id for every title: the profile test counts three titles that all bear it, so it
    // holds only while `build` does not merge titles by id.
    item.media.id = u"m"_s;
    item.media.genres = genres;
    item.userData.favorite = marks.favorite;
    item.userData.disliked = marks.disliked;
    item.userData.rating = marks.rating;
    for (qsizetype index = 0; index < files.size(); ++index) {
        VideoFile file;
        file.id = QString::number(index);
        file.filename = file.id;
        item.files.append(file);
        PlaybackProgress progress = files[index];
        progress.fileID = file.id;
        item.progress.insert(file.id, progress);
    }
    return item;
}

PlaybackProgress watched()
{
    PlaybackProgress progress;
    progress.watched = true;
    return progress;
}

PlaybackProgress at(double position, double duration)
{
    PlaybackProgress progress;
    progress.position = position;
    progress.duration = duration;
    return progress;
}

TEST(LibraryTasteTest, weightOfATitle)
{
    // A rating moves the weight by 0.6 a point either side of 5: 10 gives 3.0, 8 gives 1.8, 0
    // gives -3.0. Favourite, rating and a full viewing add up, 3.0 + 1.8 + 1.0 = 5.8, while a
    // dislike replaces the whole sum by -4.0.
    const struct
    {
        const char* name;
        LibraryItem item;
        double expected;
    } cases[] = {
        { "dislikedFavouriteWeighsTheDislike", title({}, { true, true, 10 }, { watched() }), -4.0 },
        { "favourite", title({}, { true }), 3.0 },
        { "middleRatingWeighsNothing", title({}, { false, false, 5 }), 0.0 },
        { "topRating", title({}, { false, false, 10 }), 3.0 },
        { "lowestRating", title({}, { false, false, 0 }), -3.0 },
        { "allWatched", title({}, {}, { watched(), watched() }), 1.0 },
        { "halfWatchedNextUnderWay", title({}, {}, { watched(), at(600, 3000) }), 0.25 },
        { "nextNotStarted", title({}, {}, { watched(), at(0, 3000) }), 0.0 },
        { "laterFileUnderWay", title({}, {}, { at(0, 3000), watched(), at(600, 3000) }), 0.25 },
        { "unknownDurationPastAMinute", title({}, {}, { at(61, 0) }), 0.25 },
        { "noFiles", title({}, {}), 0.0 },
        { "favouriteRatedAndWatched", title({}, { true, false, 8 }, { watched() }), 3.0 + 1.8 + 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LibraryTaste::weight(c.item), c.expected) << c.name;
}

TEST(LibraryTasteTest, profileNeedsThreeTitlesThatCount)
{
    // Four titles, of which two count: the rating of 5 weighs nothing, and the last favourite has
    // no genre to give its weight to.
    const QList<LibraryItem> two { title({ u"Drame"_s }, { true }), title({ u"Drame"_s }, { true }),
        title({ u"Action"_s }, { false, false, 5 }), title({}, { true }) };
    EXPECT_TRUE(LibraryTaste::build(two).ranked.isEmpty());

    // The fifth title is the third that counts. It names Action first, so Drame leading the result
    // comes from the ranking.
    const QList<LibraryItem> three
        = two + QList<LibraryItem> { title({ u"Action"_s, u"Drame"_s }, { false, false, 10 }) };
    EXPECT_EQ(LibraryTaste::build(three).topGenres(), (QStringList { u"Drame"_s, u"Action"_s }));
}

TEST(LibraryTasteTest, genresAreMergedByIdNamedInFrenchAndSorted)
{
    const QList<TMDBGenre> films { { 18, u"Drame"_s }, { 10765, u"Film fantastique"_s }, { 28, u"Action"_s } };
    const QList<TMDBGenre> series { { 10765, u"Sci-Fi & Fantasy"_s }, { 10766, u"Soap"_s },
        { 10759, u"Action & Adventure"_s }, { 10767, u"talk"_s } };

    const QList<TMDBGenre> merged = LibraryTaste::mergedGenres(films, series);

    EXPECT_EQ(merged,
        (QList<TMDBGenre> { { 28, u"Action"_s }, { 10759, u"Action et aventure"_s }, { 18, u"Drame"_s },
            { 10766, u"Feuilleton"_s }, { 10765, u"Film fantastique"_s }, { 10767, u"talk"_s } }));
    // An id of 1 still gets the French name, so the translation goes by the name, not the id.
    EXPECT_EQ(LibraryTaste::mergedGenres({}, { { 1, u"Sci-Fi & Fantasy"_s } }).first().name,
        u"Science-fiction et fantastique"_s);
}

TEST(LibraryTasteTest, similarTitlesFillAShortListOfRecommendations)
{
    const auto candidates = [](std::initializer_list<qint64> ids) {
        QList<MetadataCandidate> list;
        for (const qint64 id : ids)
            list.append({ id, QString::number(id) });
        return list;
    };
    const QList<qint64> filled = [&] {
        QList<qint64> ids;
        for (const MetadataCandidate& c :
            LibraryTaste::withSimilar(candidates({ 1, 2, 3 }), candidates({ 2, 4, 4, 3, 5 })))
            ids.append(c.id);
        return ids;
    }();
    EXPECT_EQ(filled, (QList<qint64> { 1, 2, 3, 4, 5 }));

    // Eight titles are enough already: nothing is added, whereas the list of three above took in 4
    // and 5, once each.
    const QList<MetadataCandidate> eight = candidates({ 1, 2, 3, 4, 5, 6, 7, 8 });
    EXPECT_EQ(LibraryTaste::withSimilar(eight, candidates({ 9 })), eight);
}

} // namespace
