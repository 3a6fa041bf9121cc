// What the page of a catalogue title writes: the download label, the availability row, the meta
// line and information card by the route's kind, the owned notice and the wish-list entry.
#include "Downloads/RemoteDetailTexts.h"

#include "Downloads/ReleasePickerRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds one release per entry, all with the same title, so that only the number of releases and
// their seeders vary. A nullopt entry leaves that release without a seeder count. An empty list
// gives an availability that was looked up and holds nothing, which the texts treat differently
// from a nullopt availability.
Availability withSeeders(const QList<std::optional<int>>& seeders)
{
    Availability availability;
    for (const std::optional<int>& count : seeders) {
        ReleaseResult release;
        release.title = u"Release"_s;
        release.seeders = count;
        availability.results.append(release);
    }
    return availability;
}

// A record with more genres (four) and production names (five) than the meta line and the
// production row show, so that their cut at three can be seen. The original title, the overview
// and the TMDB id are left unset, and the last test relies on it.
Media fullRecord()
{
    Media media;
    media.title = u"Le Bureau des légendes"_s;
    media.year = 2015;
    media.runtime = 52;
    media.genres = { u"Drame"_s, u"Thriller"_s, u"Espionnage"_s, u"Politique"_s };
    media.creators = { u"Éric Rochant"_s };
    media.networks = { u"Canal+"_s };
    media.production = { u"TOP"_s, u"Canal+"_s, u"Federation"_s, u"Arte"_s, u"Gaumont"_s };
    media.language = u"en"_s;
    media.status = u"Terminée"_s;
    media.certification = u"-12"_s;
    return media;
}

// Keeps the order of the rows, so comparing the result checks their sequence as well as their
// presence.
QStringList labels(const QList<TitleTexts::DetailRow>& rows)
{
    QStringList names;
    for (const TitleTexts::DetailRow& row : rows)
        names << row.label;
    return names;
}

} // namespace

TEST(RemoteDetailTextsTest, DownloadLabelAndAvailabilityRowCountReleases)
{
    struct Case
    {
        // nullopt means that no lookup result exists, which gives no row at all; an availability
        // without releases does give one.
        std::optional<Availability> availability;
        QString label;
        QString row; ///< empty: no row
    };
    // The version count is the number of releases, and the source count is the highest seeder
    // count, not the sum: 12 and 40 give "jusqu'à 40 sources". Releases without a seeder count
    // still count as versions but bring 0, and 0 takes the singular "source".
    const Case cases[] = {
        { std::nullopt, u"Télécharger"_s, {} },
        { withSeeders({}), u"Télécharger"_s, u"Introuvable chez vos indexeurs"_s },
        { withSeeders({ 7 }), u"Télécharger — 1 version"_s, u"1 version, jusqu'à 7 sources"_s },
        { withSeeders({ 12, 40 }), u"Télécharger — 2 versions"_s, u"2 versions, jusqu'à 40 sources"_s },
        { withSeeders({ std::nullopt, std::nullopt }), u"Télécharger — 2 versions"_s,
            u"2 versions, jusqu'à 0 source"_s },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemoteDetailTexts::downloadLabel(c.availability), c.label);
        // An empty Media fills no other row, so the last row is the availability row or there is
        // none. The emptiness check comes first because last() must not be called on an empty
        // list.
        const auto rows = RemoteDetailTexts::infoRows(Media {}, MediaKind::movie, c.availability);
        const QString row = rows.isEmpty() ? QString() : rows.last().value;
        EXPECT_EQ(row, c.row) << c.label.toStdString();
    }
}

// A lookup without a release says why, as the release picker says it of the same search: no source
// answered, some did not (named), or every one answered without the title.
TEST(RemoteDetailTextsTest, AnEmptyLookupSaysWhichSourcesAnswered)
{
    // Records the answers before the misses. A source named in both lists has therefore answered
    // once and then failed, and the last case expects it to count as having answered: Nyaa is not
    // listed under "Sans réponse".
    const auto tally = [](const QStringList& answered, const QStringList& unreachable) {
        SourceTally sources;
        for (const QString& source : answered)
            sources.answer(source);
        for (const QString& source : unreachable)
            sources.miss(source);
        return sources;
    };
    struct Case
    {
        const char* what;
        SourceTally sources;
        QString row;
        QString pickerOpening; ///< the release picker's message for the same search begins so
    };
    // The row and the picker share their wording while some source is missing, but not when every
    // source answered. The offline row also adds a sentence of advice, so the picker's message is
    // compared by its opening alone.
    const Case cases[] = {
        { "offline", tally({}, { u"Torrent9"_s, u"Nyaa"_s }),
            u"Vimbo n'a pu joindre aucune de vos sources. Vérifiez la connexion à Internet."_s,
            u"Vimbo n'a pu joindre aucune de vos sources."_s },
        { "one source down", tally({ u"Torrent9"_s }, { u"Nyaa"_s }),
            u"Aucune des sources qui ont répondu n'a ce titre. Sans réponse : Nyaa."_s,
            u"Aucune des sources qui ont répondu n'a ce titre. Sans réponse : Nyaa."_s },
        { "two down", tally({ u"Torrent9"_s }, { u"Nyaa"_s, u"Torrents-CSV"_s }),
            u"Aucune des sources qui ont répondu n'a ce titre. Sans réponse : Nyaa, Torrents-CSV."_s,
            u"Aucune des sources qui ont répondu n'a ce titre. Sans réponse : Nyaa, Torrents-CSV."_s },
        { "every source answered", tally({ u"Torrent9"_s, u"Nyaa"_s }, {}), u"Introuvable chez vos indexeurs"_s,
            u"Aucune de vos sources n'a ce titre."_s },
        { "a source that answered once", tally({ u"Nyaa"_s }, { u"Nyaa"_s }), u"Introuvable chez vos indexeurs"_s,
            u"Aucune de vos sources n'a ce titre."_s },
    };
    for (const Case& c : cases) {
        // The release list stays empty in every case, so the tally alone decides the text.
        Availability empty;
        empty.sources = c.sources;
        EXPECT_EQ(RemoteDetailTexts::availabilityText(empty), c.row) << c.what;
        // The same sentence has to come through the card's rows too, as the last one.
        EXPECT_EQ(RemoteDetailTexts::infoRows(Media {}, MediaKind::movie, empty).last().value, c.row) << c.what;
        // The reason for an empty lookup belongs to the row; the button's label stays bare
        // whatever the tally says.
        EXPECT_EQ(RemoteDetailTexts::downloadLabel(empty), u"Télécharger"_s) << c.what;
        EXPECT_TRUE(ReleasePickerRules::nothingFoundMessage(c.sources).startsWith(c.pickerOpening)) << c.what;
    }
    // With releases found, the row counts them whoever did not answer.
    Availability some = withSeeders({ 9 });
    some.sources = tally({ u"Torrent9"_s }, { u"Nyaa"_s });
    EXPECT_EQ(RemoteDetailTexts::availabilityText(some), u"1 version, jusqu'à 9 sources"_s);
}

TEST(RemoteDetailTextsTest, MetaLineAndCardFollowTheRouteKind)
{
    const Media media = fullRecord();
    // Only the first three of the four genres fit here, and a series gives its runtime per
    // episode.
    EXPECT_EQ(RemoteDetailTexts::metaLine(media, MediaKind::series),
        u"2015 · épisodes de 52 min · Drame, Thriller, Espionnage"_s);
    EXPECT_EQ(RemoteDetailTexts::metaLine(media, MediaKind::movie), u"2015 · 52 min · Drame, Thriller, Espionnage"_s);
    Media shortOne = media;
    shortOne.runtime = 0; // gives no duration text: neither the meta part nor the row
    EXPECT_EQ(RemoteDetailTexts::metaLine(shortOne, MediaKind::series), u"2015 · Drame, Thriller, Espionnage"_s);
    EXPECT_FALSE(
        labels(RemoteDetailTexts::infoRows(shortOne, MediaKind::series, {})).contains(u"Durée d'un épisode"_s));

    const auto rows = RemoteDetailTexts::infoRows(media, MediaKind::series, withSeeders({ 3 }));
    // The order matters to the checks by index below: 1 is the genres, 5 the production, 6 the
    // language. The certification of the record gets no row of its own.
    EXPECT_EQ(labels(rows),
        (QStringList { u"Création"_s, u"Genres"_s, u"Durée d'un épisode"_s, u"Statut"_s, u"Diffuseur"_s,
            u"Production"_s, u"Langue d'origine"_s, u"Disponibilité"_s }));
    // The card lists all four genres, unlike the meta line, while the production row stops at
    // three of its five names.
    EXPECT_EQ(rows[1].value, u"Drame, Thriller, Espionnage, Politique"_s);
    EXPECT_EQ(rows[5].value, u"TOP, Canal+, Federation"_s);
    EXPECT_EQ(rows[6].value, u"Anglais"_s);
    // The runtime row stays third for a film, but its label no longer speaks of an episode.
    EXPECT_EQ(labels(RemoteDetailTexts::infoRows(media, MediaKind::movie, {}))[2], u"Durée"_s);
}

TEST(RemoteDetailTextsTest, LanguageNamesAreFrenchOrTheCodeInCapitals)
{
    // "xx" stands for a code without a known French name: it is shown in capitals, not dropped.
    const std::pair<const char*, const char*> cases[]
        = { { "fr", "Français" }, { "ja", "Japonais" }, { "es", "Espagnol" }, { "xx", "XX" } };
    for (const auto& [code, name] : cases) {
        Media media;
        media.language = QString::fromLatin1(code);
        const auto rows = RemoteDetailTexts::infoRows(media, MediaKind::movie, {});
        // Only the language is set, so any second row would come from an empty field. The
        // assertion also stops the test before rows[0] is read from an empty list.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value, QString::fromUtf8(name)) << code;
    }
}

TEST(RemoteDetailTextsTest, OwnedSentenceWishEntryQueryAndTmdbPage)
{
    EXPECT_TRUE(RemoteDetailTexts::ownedSentence(1).startsWith(u"1 fichier dans votre médiathèque. Inutile"_s));
    EXPECT_TRUE(RemoteDetailTexts::ownedSentence(3).startsWith(u"3 fichiers dans votre médiathèque. "_s));

    Media media = fullRecord();
    media.overview = u"Au sein de la DGSE…"_s;
    // The id comes from the argument: the record's own tmdbID is still unset at this point.
    const MetadataCandidate wish = RemoteDetailTexts::wishCandidate(media, 62852);
    EXPECT_EQ(wish.id, 62852);
    EXPECT_EQ(wish.originalTitle, media.title) << "no original title: the title stands for it";
    EXPECT_EQ(wish.year, 2015);
    EXPECT_EQ(wish.overview, media.overview);
    // A record without a rating gives an empty one, not a 0 that would read as a bad mark.
    EXPECT_EQ(wish.rating, std::nullopt);

    // Just the title, the year and the kind are filled in; the other optional fields stay empty,
    // so the query does not narrow the search by them.
    EXPECT_EQ(RemoteDetailTexts::releaseQuery(media, MediaKind::series),
        (ReleaseQuery { media.title, std::nullopt, 2015, std::nullopt, std::nullopt, MediaKind::series }));

    const QString site = u"https://www.themoviedb.org/"_s;
    // Has to run before tmdbID is set below. The kind then picks the path, "tv" or "movie", for
    // the same number.
    EXPECT_EQ(RemoteDetailTexts::tmdbAddress(media, MediaKind::series, site), std::nullopt) << "no TMDB id";
    media.tmdbID = 62852;
    EXPECT_EQ(RemoteDetailTexts::tmdbAddress(media, MediaKind::series, site), u"https://www.themoviedb.org/tv/62852"_s);
    EXPECT_EQ(
        RemoteDetailTexts::tmdbAddress(media, MediaKind::movie, site), u"https://www.themoviedb.org/movie/62852"_s);
    // The id is set by now, so it is the unusable base address alone that gives no result.
    EXPECT_EQ(RemoteDetailTexts::tmdbAddress(media, MediaKind::movie, u"pas une adresse"_s), std::nullopt);
}
