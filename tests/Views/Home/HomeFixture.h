#pragma once

#include "../ServicesFixture.h"
#include "Home/HomeCatalogue.h"
#include "Home/HomeModel.h"

#include <QHash>
#include <chrono>

/// A catalogue whose answers come after a delay on the test clock, with the value set when the
/// call was made: a test decides what each call returns and in which order calls end.
class FakeCatalogue
{
public:
    explicit FakeCatalogue(Clock& clock)
        : m_clock(clock)
    {
    }

    QList<DiscoverEntry> news;
    QList<MetadataCandidate> recommendations;
    QList<MetadataCandidate> forYou;
    QHash<MediaKind, QList<MetadataCandidate>> trending;
    std::optional<Media> detail;
    std::chrono::milliseconds delay { 1000 };

    int newsCalls = 0;
    int recommendationCalls = 0;
    int forYouCalls = 0;
    int genreCalls = 0;
    int trendingCalls = 0;
    int detailCalls = 0;
    std::optional<std::pair<MediaKind, qint64>> lastRecommendation;

    HomeCatalogue catalogue();

private:
    template <typename T> static QCoro::Task<T> after(Clock& clock, std::chrono::milliseconds delay, T value)
    {
        auto waiting = clock.sleep(delay);
        co_await waiting;
        co_return value;
    }

    Clock& m_clock;
};

inline HomeCatalogue FakeCatalogue::catalogue()
{
    return {
        [this] {
            ++newsCalls;
            return after(m_clock, delay, news);
        },
        [this](MediaKind kind, qint64 id) {
            ++recommendationCalls;
            lastRecommendation = { kind, id };
            return after(m_clock, delay, recommendations);
        },
        [this]() -> QCoro::Task<> {
            ++genreCalls;
            co_return;
        },
        [this](MediaKind, qint64) {
            ++forYouCalls;
            return after(m_clock, delay, forYou);
        },
        [this](MediaKind kind) {
            ++trendingCalls;
            return after(m_clock, delay, trending.value(kind));
        },
        [this](MediaKind, qint64) {
            ++detailCalls;
            return after(m_clock, delay, detail);
        },
    };
}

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
