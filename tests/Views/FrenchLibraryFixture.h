#pragma once

#include "ArtworkFixtures.h"
#include "FakeHttpServer.h"
#include "QmlScene.h"
#include "ServicesFixture.h"

#include <chrono>
#include <functional>
#include <memory>

/// The French library the rendered screens show: well-known titles with their facts, a poster and a
/// backdrop served by the fake server, and a file each, stored one minute apart on the test clock.
/// Each screen's test says which titles were started and what else differs.
class FrenchLibraryFixture : public ServicesFixture
{
protected:
    struct FrenchTitle
    {
        const char* name;
        MediaKind kind;
        qint64 year;
        qint64 runtime;
        const char* genres;
        double rating;
        const char* certification; ///< empty for none
    };

    static constexpr FrenchTitle FrenchTitles[] = {
        { "Portrait de la jeune fille en feu", MediaKind::movie, 2019, 122, "Drame,Romance,Histoire", 8.1,
            "Tous publics" },
        { "Le Bureau des légendes", MediaKind::series, 2015, 52, "Drame,Thriller", 8.6, "" },
        { "Les Misérables", MediaKind::movie, 2019, 104, "Drame,Crime,Thriller", 7.6, "Avertissement" },
        { "Dix pour cent", MediaKind::series, 2015, 52, "Comédie,Drame", 7.9, "" },
        { "Le Fabuleux Destin d'Amélie Poulain", MediaKind::movie, 2001, 122, "Comédie,Romance", 8.3, "Tous publics" },
        { "Lupin", MediaKind::series, 2021, 45, "Crime,Drame,Mystère", 7.5, "" },
        { "La Haine", MediaKind::movie, 1995, 98, "Crime,Drame", 8.1, "Interdit aux moins de 12 ans" },
        { "Intouchables", MediaKind::movie, 2011, 112, "Comédie,Drame", 8.5, "Tous publics" },
        { "Le Dîner de cons", MediaKind::movie, 1998, 80, "Comédie", 7.7, "Tous publics" },
        { "OSS 117 : Le Caire, nid d'espions", MediaKind::movie, 2006, 99, "Comédie,Aventure,Crime", 6.9, "" },
        { "Le Grand Bleu", MediaKind::movie, 1988, 168, "Aventure,Drame,Romance", 7.5, "" },
        { "Les Choristes", MediaKind::movie, 2004, 97, "Drame,Musique", 7.8, "Tous publics" },
    };

    /// Artwork for `name` served by the fake server: a poster, or a backdrop when `size` is wide.
    QString picture(const QString& name, QColor top, QSize size = QSize(500, 750))
    {
        return servedArtwork(server, name, top, size);
    }

    /// Stores the first `count` titles of the table. `adjust` changes a title before it is stored;
    /// the file (the first episode of a series) of each title `started` picks gets a resume point.
    void addFrenchTitles(qsizetype count, const std::function<bool(int index)>& started,
        const std::function<void(int index, Media&)>& adjust = {})
    {
        using namespace std::chrono_literals;
        const QColor tops[] = { QColor(150, 60, 40), QColor(40, 70, 130), QColor(90, 110, 60), QColor(120, 50, 120) };
        for (int index = 0; index < count; ++index) {
            const FrenchTitle& title = FrenchTitles[index];
            const QString name = QString::fromUtf8(title.name);
            Media media = addMedia(name, title.kind, 1000 + index);
            media.year = title.year;
            media.runtime = title.runtime;
            media.genres = QString::fromUtf8(title.genres).split(QLatin1Char(','));
            media.imdbRating = title.rating;
            if (*title.certification)
                media.certification = QString::fromUtf8(title.certification);
            media.overview = QStringLiteral("Une histoire française, racontée avec soin : des personnages qui se "
                                            "cherchent, une ville qui ne dort jamais, et une fin qu'on n'oublie pas.");
            media.posterURL = picture(name, tops[index % 4]);
            media.backdropURL = picture(name + QStringLiteral("-fond"), tops[(index + 1) % 4], QSize(960, 540));
            if (adjust)
                adjust(index, media);
            EXPECT_TRUE(database->upsert(media));
            const VideoFile file = title.kind == MediaKind::series ? addFile(media, name + ".s01e01.mkv", 1, 1)
                                                                   : addFile(media, name + ".mkv");
            if (started(index))
                addProgress({ file.id, media.id, 1800.0 + 300 * index, 5400, false, 1, clock.now() });
            clock.advance(1min);
        }
    }

    /// A scene of `size` whose title actions reach this fixture's services.
    std::unique_ptr<QmlScene> makeScene(QSize size)
    {
        auto scene = std::make_unique<QmlScene>(&images, size);
        LibraryActions::install(scene->engine(), services());
        return scene;
    }

    FakeHttpServer server;
};
