#pragma once

#include "../ServicesFixture.h"
#include "FakeCatalogue.h"
#include "Home/HomeModel.h"

/// A real library store and navigation state with a fake catalogue, for the home screen's models.
class HomeFixture : public ServicesFixture
{
protected:
    HomeFixture()
        : fake(clock)
    {
    }

    /// A library title with genres, a backdrop and ratings as given, stored in the database.
    Media addTitle(const QString& title, MediaKind kind = MediaKind::movie, QStringList genres = {},
        bool backdrop = true, std::optional<qint64> tmdbID = std::nullopt)
    {
        Media media = addMedia(title, kind, tmdbID);
        media.genres = std::move(genres);
        if (backdrop)
            media.backdropURL = QStringLiteral("https://images.example/") + media.id + QStringLiteral(".jpg");
        EXPECT_TRUE(database->upsert(media));
        addFile(media, title + QStringLiteral(".mkv"));
        return media;
    }

    void configure(HomeModel& home)
    {
        home.configure({ store.get(), &appState, settings.get(), fake.catalogue(), &clock });
    }

    static MetadataCandidate candidate(qint64 id, const QString& title)
    {
        MetadataCandidate made;
        made.id = id;
        made.title = title;
        made.originalTitle = title;
        return made;
    }

    using ServicesFixture::titles;
    static QStringList titles(const CatalogueModel& model)
    {
        QStringList result;
        for (const CatalogueEntry& entry : model.entries())
            result.append(entry.entry.candidate.title);
        return result;
    }

    FakeCatalogue fake;
};
