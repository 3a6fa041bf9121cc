#pragma once

#include "../ServicesFixture.h"
#include "Search/SearchResultsModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <memory>

using namespace Qt::StringLiterals;

/// One title or person the fake TMDB knows.
struct FakeTitle
{
    qint64 id;
    QString title;
    int year = 0;
    double rating = 0;
};

struct FakePerson
{
    qint64 id;
    QString name;
    double popularity = 1;
    QString department = u"Acting"_s;
    QString photo; ///< profile path, none when empty
};

/// A real library store talking to a fake TMDB on 127.0.0.1 that answers its title and people
/// searches from the tables below, whatever the query (each request is recorded), and the search
/// screen's model over it and a navigation state, on the test clock.
class SearchFixture : public ServicesOver<LibraryStoreMetadataFixture>
{
protected:
    SearchFixture()
    {
        serve(u"/3/search/movie"_s,
            [this](const QString& query) { return titlesJson(films.value(query, anyFilms), false); });
        serve(u"/3/search/tv"_s, [this](const QString&) { return titlesJson(series, true); });
        serve(u"/3/search/person"_s, [this](const QString&) { return peopleJson(); });
    }

    /// Opens the store over the fake servers and makes the model, in view, with `text` typed.
    SearchResultsModel& makeModel(const QString& text = {})
    {
        if (!store)
            openWithServers();
        appState.setSearchText(text);
        model = std::make_unique<SearchResultsModel>();
        model->setClock(clock);
        model->setStore(store.get());
        model->setAppState(&appState);
        model->setSettings(settings.get());
        model->appear();
        return *model;
    }

    /// The model with `text` typed, once its catalogue search has run to its end.
    SearchResultsModel& searched(const QString& text)
    {
        SearchResultsModel& made = makeModel(text);
        pass(SearchResultsModel::Pause);
        finishSearch();
        return made;
    }

    /// Moves the test clock by `step` and lets the requests that leave reach the server.
    void pass(std::chrono::milliseconds step)
    {
        clock.advance(step);
        QCoreApplication::processEvents();
    }

    /// Lets a search that passed its pause run to its end, moving the clock over the client's spacing.
    void finishSearch()
    {
        ASSERT_TRUE(until([this] { return !model->isSearchingRemote(); }));
    }

    [[nodiscard]] QStringList queries(const QString& path) const
    {
        QStringList asked;
        for (const RecordedRequest& request : tmdbHost.requests(path))
            asked << request.queryValue(u"query"_s);
        return asked;
    }

    [[nodiscard]] static QStringList titlesOf(const CatalogueModel& cards)
    {
        QStringList shown;
        for (const CatalogueEntry& entry : cards.entries())
            shown << entry.entry.candidate.title;
        return shown;
    }

    [[nodiscard]] static QStringList namesOf(const QList<PersonHit>& people)
    {
        QStringList names;
        for (const PersonHit& person : people)
            names << person.name;
        return names;
    }

    /// Films by query; `anyFilms` for the other queries.
    QHash<QString, QList<FakeTitle>> films;
    QList<FakeTitle> anyFilms;
    QList<FakeTitle> series;
    QList<FakePerson> people;
    /// Every answer fails with this status when set.
    int failWith = 0;
    /// Real time before each answer.
    std::chrono::milliseconds answerDelay { 0 };
    std::unique_ptr<SearchResultsModel> model;

private:
    // Answers the search on `path` with the list `results` makes for its query.
    void serve(const QString& path, std::function<QJsonArray(const QString&)> results)
    {
        tmdbHost.route("GET", path, [this, results = std::move(results)](const RecordedRequest& request) {
            const QJsonObject body { { u"page"_s, 1 }, { u"results"_s, results(request.queryValue(u"query"_s)) } };
            FakeResponse response = failWith ? FakeResponse::json(R"({"status_message":"panne"})", failWith)
                                             : FakeResponse::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
            response.delay = answerDelay;
            return response;
        });
    }

    static QJsonArray titlesJson(const QList<FakeTitle>& titles, bool asSeries)
    {
        QJsonArray list;
        for (const FakeTitle& title : titles) {
            QJsonObject object { { u"id"_s, title.id }, { asSeries ? u"name"_s : u"title"_s, title.title },
                { asSeries ? u"original_name"_s : u"original_title"_s, title.title },
                { u"vote_average"_s, title.rating } };
            // A poster named after the title, as TMDB gives its path.
            object.insert(u"poster_path"_s, u"/"_s + title.title.left(12).replace(u' ', u'-') + u".png"_s);
            if (title.year)
                object.insert(asSeries ? u"first_air_date"_s : u"release_date"_s, u"%1-05-06"_s.arg(title.year));
            list.append(object);
        }
        return list;
    }

    QJsonArray peopleJson() const
    {
        QJsonArray list;
        for (const FakePerson& person : people) {
            QJsonObject object { { u"id"_s, person.id }, { u"name"_s, person.name },
                { u"popularity"_s, person.popularity }, { u"known_for_department"_s, person.department } };
            if (!person.photo.isEmpty())
                object.insert(u"profile_path"_s, person.photo);
            list.append(object);
        }
        return list;
    }
};
