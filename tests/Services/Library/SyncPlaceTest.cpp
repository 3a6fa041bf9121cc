// Where an episode stands in the rows the account's computers exchange: every computer holding the
// file reads the same place, whatever number its scan gave the file among the days it holds.
#include "Services/Library/SyncPlace.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

VideoFile fileNamed(const QString& name, std::optional<qint64> season, std::optional<qint64> episode)
{
    VideoFile file;
    file.filename = name;
    file.season = season;
    file.episode = episode;
    return file;
}

// A daily show's day as download managers (Sonarr's daily format), media servers' guides, the
// scene and the broadcasters' replays write it, before and after the rest of a release's name: one
// place, the day, whatever number a scan gave the file by its place among the days held there.
TEST(SyncPlace, ADaysEpisodeStandsAtItsDayWhateverNumberItWasGiven)
{
    const QStringList days { u"2024.03.14"_s, u"2024-03-14"_s, u"14-03-2024"_s, u"20240314"_s,
        u"Émission du 14 mars 2024"_s };
    const QStringList shapes { u"Quotidien.%1%2.mkv"_s, u"Quotidien - %1 - Invités%2.mkv"_s, u"Quotidien %1%2.mp4"_s,
        u"Quotidien_%1%2.mp4"_s };
    const QStringList releases { QString(), u".720p.WEB.h264-GRP"_s, u" [1080p]"_s };
    const SyncPlace::Place day = SyncPlace::ofDay(QDate(2024, 3, 14));
    ASSERT_EQ(day, SyncPlace::Place(SyncPlace::ByAirDate, 20240314));
    for (const QString& written : days) {
        for (const QString& shape : shapes) {
            for (const QString& release : releases) {
                const QString name = shape.arg(written, release);
                SCOPED_TRACE(name.toStdString());
                for (const auto& [season, episode] : { std::pair<qint64, qint64>(1, 1), { 1, 3 }, { 2024, 45 } }) {
                    EXPECT_EQ(SyncPlace::of(MediaKind::series, fileNamed(name, season, episode)), day);
                }
                EXPECT_EQ(SyncPlace::of(MediaKind::series, fileNamed(name, std::nullopt, std::nullopt)), day);
            }
        }
    }
}

// A name that marks its number is that episode on every computer, its date or not; a name without
// a day stands at the number its file holds; a film stands at season 0, episode 0, always.
TEST(SyncPlace, ANumberedEpisodeStandsAtItsNumberAndAFilmAtNone)
{
    const struct
    {
        MediaKind kind;
        QString name;
        std::optional<qint64> season;
        std::optional<qint64> episode;
        SyncPlace::Place place;
    } cases[] = {
        { MediaKind::series, u"Quotidien.S29E45.2024.03.14.mkv"_s, 29, 45, { 29, 45 } },
        { MediaKind::series, u"The Daily Show - S29E10 - 2024-03-14.mkv"_s, 29, 10, { 29, 10 } },
        { MediaKind::series, u"Kaamelott.S01E03.mkv"_s, 1, 3, { 1, 3 } },
        { MediaKind::series, u"Bonus.mkv"_s, std::nullopt, std::nullopt, { 0, 0 } },
        { MediaKind::series, u"Les Reportages.mkv"_s, 1, 2, { 1, 2 } },
        { MediaKind::movie, u"Alien.1979.mkv"_s, std::nullopt, std::nullopt, { 0, 0 } },
        { MediaKind::movie, u"Le Journal du 14 mars 2024.mkv"_s, std::nullopt, std::nullopt, { 0, 0 } },
        { MediaKind::movie, u"Odyssee.CD2.avi"_s, 1, 2, { 0, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncPlace::of(c.kind, fileNamed(c.name, c.season, c.episode)), c.place) << c.name.toStdString();
}

} // namespace
