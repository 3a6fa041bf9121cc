/*
 * Checks the label a person's department gives, and how roles and people are identified and told
 * apart in sets.
 */
#include "Models/PersonHit.h"
#include "Models/PersonRole.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(PeopleRecords, RoleLabelComesFromTheExactDepartment)
{
    // The match is exact, case included: "acting" has no label though "Acting" has one. An unknown
    // department gives none either, instead of its own text.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        { u"Acting"_qs, u"Interprète"_qs },
        { u"Directing"_qs, u"Réalisation"_qs },
        { u"Writing"_qs, u"Scénario"_qs },
        { u"Production"_qs, u"Production"_qs },
        { u"Sound"_qs, u"Musique"_qs },
        { u"acting"_qs, std::nullopt },
        { u"Crew"_qs, std::nullopt },
        { u"Lighting"_qs, std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto& [job, role] : cases)
        EXPECT_EQ((PersonHit { .id = 1, .name = u"X"_qs, .job = job }.role()), role)
            << job.value_or(u"∅"_qs).toStdString();
}

TEST(PeopleRecords, RoleIdSeparatesKindsWithAColon)
{
    const PersonRole film { .tmdbID = 95, .kind = MediaKind::movie, .title = u"Angel"_qs };
    PersonRole series = film;
    series.kind = MediaKind::series;
    EXPECT_EQ(film.id(), "movie:95");
    EXPECT_EQ(series.id(), "series:95");

    PersonRole otherCharacter = film;
    otherCharacter.character = u"Angel"_qs;
    EXPECT_EQ(otherCharacter.id(), film.id());
    // Four roles make three entries: the repeated film collapses, while otherCharacter stays apart
    // although its id equals the film's, so set equality looks beyond the id.
    EXPECT_EQ((QSet<PersonRole> { film, film, series, otherCharacter }).size(), 3);
    EXPECT_EQ((QSet<PersonHit> { { .id = 1 }, { .id = 1 }, { .id = 2 } }).size(), 2);
}
