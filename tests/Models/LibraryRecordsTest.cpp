/*
 * Checks the basic library records and enumerations: reading and writing raw values and JSON,
 * deriving titles and sort keys, and comparing and hashing. Raw values are read strictly, and text
 * that does not match gives an empty optional, or an error in the JSON form. The last test puts
 * records into sets, which exercises equality and hashing together: copies must collapse and
 * changed records must stay apart.
 */
#include "Models/HistoryEntry.h"
#include "Models/Media.h"
#include "Models/MediaCollection.h"
#include "Models/MediaKind.h"
#include "Models/MetadataState.h"
#include "Models/PlaybackProgress.h"
#include "Models/UserData.h"
#include "Models/VideoFile.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(LibraryRecords, EnumerationsReadOnlyTheirExactRawValues)
{
    // Going through the full list makes a newly listed kind take part in the round trip without
    // touching this loop.
    for (const MediaKind kind : allMediaKinds())
        EXPECT_EQ(mediaKindFromRawValue(rawValue(kind)), kind);
    EXPECT_EQ(allMediaKinds(), (std::array { MediaKind::movie, MediaKind::series }));
    EXPECT_EQ(rawValue(MediaKind::series), "series");
    EXPECT_EQ(rawValue(MetadataState::unmatched), "unmatched");
    EXPECT_EQ(rawValue(HistoryEvent::finished), "finished");
    EXPECT_EQ(metadataStateFromRawValue(u"failed"), MetadataState::failed);
    EXPECT_EQ(historyEventFromRawValue(u"progress"), HistoryEvent::progress);

    // No trimming and no case folding: a trailing space or a capital letter is enough to be
    // refused.
    EXPECT_EQ(mediaKindFromRawValue(u"Movie"), std::nullopt);
    EXPECT_EQ(mediaKindFromRawValue(u"movie "), std::nullopt);
    EXPECT_EQ(mediaKindFromRawValue(u""), std::nullopt);
    EXPECT_EQ(metadataStateFromRawValue(u"done"), std::nullopt);
    EXPECT_EQ(historyEventFromRawValue(u"STARTED"), std::nullopt);
}

TEST(LibraryRecords, EnumerationsJsonFormIsTheRawValueString)
{
    EXPECT_EQ(toJson(MediaKind::movie), QJsonValue(u"movie"_qs));
    EXPECT_EQ(mediaKindFromJson(QJsonValue(u"series"_qs)).value(), MediaKind::series);
    EXPECT_EQ(metadataStateFromJson(toJson(MetadataState::matched)).value(), MetadataState::matched);
    EXPECT_EQ(historyEventFromJson(toJson(HistoryEvent::started)).value(), HistoryEvent::started);

    // A string that names no kind is reported as an unknown value, with the text kept in the
    // error. A number or null is the wrong type instead.
    EXPECT_EQ(mediaKindFromJson(QJsonValue(u"Movie"_qs)).error(),
        (JsonError { JsonError::Kind::unknownValue, {}, u"Movie"_qs }));
    EXPECT_EQ(metadataStateFromJson(QJsonValue(1)).error().kind, JsonError::Kind::wrongType);
    EXPECT_EQ(historyEventFromJson(QJsonValue()).error().kind, JsonError::Kind::wrongType);
}

TEST(LibraryRecords, FileDisplayTitle)
{
    // A non-empty episode title wins, then season and episode together, then the file name.
    // Numbers are padded to at least two digits and never cut, so 10 and 120 give S10E120. Having
    // just one of the two numbers is not enough.
    struct Case
    {
        std::optional<QString> episodeTitle;
        std::optional<qint64> season, episode;
        QString expected;
    };
    const Case cases[] = {
        { u"Pilot"_qs, 1, 1, u"Pilot"_qs },
        { u""_qs, 2, 3, u"S02E03"_qs },
        { std::nullopt, 1, 5, u"S01E05"_qs },
        { std::nullopt, 10, 120, u"S10E120"_qs },
        { std::nullopt, 2, std::nullopt, u"show.s02.mkv"_qs },
        { std::nullopt, std::nullopt, 4, u"show.s02.mkv"_qs },
    };
    for (const Case& c : cases) {
        const VideoFile file {
            .filename = u"show.s02.mkv"_qs, .season = c.season, .episode = c.episode, .episodeTitle = c.episodeTitle
        };
        EXPECT_EQ(file.displayTitle(), c.expected);
    }
}

TEST(LibraryRecords, SortKeyFoldsAndDropsOneLeadingArticle)
{
    // An article must be followed by a plain space, except L', which joins its word. So "Lecture"
    // and a lone "A" stay whole, and only one article goes: "Les Un" gives "un". Trimming happens
    // only after an article was removed, which is why " Le Voyage " keeps its spaces and "Le   "
    // ends up empty.
    const std::pair<QString, QString> cases[] = {
        { u"Le Seigneur des anneaux"_qs, u"seigneur des anneaux"_qs },
        { u"Les Évadés"_qs, u"evades"_qs },
        { u"L'Odyssée"_qs, u"odyssee"_qs },
        { u"L’Odyssée"_qs, u"l’odyssee"_qs }, // only the ASCII apostrophe makes an article
        { u"The Matrix"_qs, u"matrix"_qs },
        { u"Amélie"_qs, u"amelie"_qs },
        { u"Lecture"_qs, u"lecture"_qs },
        { u"A"_qs, u"a"_qs },
        { u"An Education"_qs, u"education"_qs },
        { u"Un  Prophète"_qs, u"prophete"_qs },
        { u"Le \u00a0Voyage\t"_qs, u"voyage"_qs }, // no-break space and tab are trimmed
        { u"Le\u00a0Voyage"_qs, u"le\u00a0voyage"_qs }, // but end no article
        { u"LE Voyage"_qs, u"voyage"_qs },
        { u"Les Un"_qs, u"un"_qs },
        { u"Le   "_qs, u""_qs },
        { u"Une vie \n"_qs, u"vie \n"_qs }, // line breaks are not trimmed
        { u" Le Voyage "_qs, u" le voyage "_qs }, // no article match: untrimmed
        { u"Des hommes et des dieux"_qs, u"hommes et des dieux"_qs },
    };
    for (const auto& [title, expected] : cases)
        EXPECT_EQ(Media::sortKey(title), expected) << title.toStdString();
}

TEST(LibraryRecords, EqualRecordsHashAlikeAndAnyFieldMakesThemDiffer)
{
    const QDateTime added = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const Media media { .id = u"A"_qs,
        .title = u"Dune"_qs,
        .genres = { u"Science-fiction"_qs },
        .cast = { { .id = 1, .name = u"Timothée Chalamet"_qs } },
        .tmdbID = 438631,
        .addedAt = added };
    Media sameInstantOtherZone = media;
    // The same instant written with a one-hour offset. QDateTime compares instants, so the two
    // records are equal and their hashes must agree.
    sameInstantOtherZone.addedAt = added.toOffsetFromUtc(3600);
    Media recast = media;
    recast.cast[0].character = u"Paul"_qs;
    Media unidentified = media;
    unidentified.tmdbID.reset();

    EXPECT_EQ(media, sameInstantOtherZone);
    EXPECT_EQ(qHash(media), qHash(sameInstantOtherZone));
    EXPECT_NE(media, recast);
    EXPECT_NE(media, unidentified);
    // Four records go in and three remain, because the copy in the other zone is a duplicate.
    EXPECT_EQ((QSet<Media> { media, sameInstantOtherZone, recast, unidentified }).size(), 3);

    const VideoFile file { .id = u"F"_qs, .season = 1 };
    VideoFile noSeason = file;
    // An absent season must differ from season 1.
    noSeason.season.reset();
    EXPECT_EQ((QSet<VideoFile> { file, file, noSeason }).size(), 2);

    const PlaybackProgress progress { .fileID = u"F"_qs, .position = 12.5 };
    // The default-built record shares the file id, so the position alone has to keep it apart.
    EXPECT_EQ((QSet<PlaybackProgress> { progress, progress, PlaybackProgress { .fileID = u"F"_qs } }).size(), 2);
    const UserData marks { .mediaID = u"A"_qs, .rating = 7 };
    EXPECT_EQ((QSet<UserData> { marks, marks, UserData { .mediaID = u"A"_qs } }).size(), 2);
    const HistoryEntry event { .id = 1, .mediaID = u"A"_qs, .event = HistoryEvent::finished };
    // Both entries have id 1, yet they differ by their event: identity is the whole record, not
    // the id.
    EXPECT_EQ((QSet<HistoryEntry> { event, event, HistoryEntry { .id = 1, .mediaID = u"A"_qs } }).size(), 2);
    const MediaCollection collection { .id = u"C"_qs, .mediaIDs = { u"A"_qs, u"B"_qs } };
    // The order of the titles is part of a collection, so the same ids in another order make a
    // different record.
    const MediaCollection reordered { .id = u"C"_qs, .mediaIDs = { u"B"_qs, u"A"_qs } };
    EXPECT_NE(collection, reordered);
    EXPECT_EQ((QSet<MediaCollection> { collection, collection, reordered }).size(), 2);
}
