// What the title page writes about a title: the information grid, the hero's lines, the
// identification banner, the web pages of the menu and the play button's text.
#include "Detail/TitleTexts.h"

#include "Detail/TitleActions.h"
#include "TitleFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using TitleTexts::DetailRow;

namespace {

// A fixed present, passed to detailRows() so that ages such as "il y a 3 jours" do not depend on
// the day of the run.
const QDateTime TitleNow(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);

// Keeps the order of the rows, so comparing the result checks the order as well as which rows are
// there.
QStringList labels(const QList<DetailRow>& rows)
{
    QStringList all;
    for (const DetailRow& row : rows)
        all << row.label;
    return all;
}

// Gives the value of the first row with this label. A missing row yields "(absent)", which lets
// the tables below expect an absence like any other value and keeps it apart from a row whose text
// is empty.
QString valueOf(const QList<DetailRow>& rows, const QString& label)
{
    for (const DetailRow& row : rows) {
        if (row.label == label)
            return row.value;
    }
    return u"(absent)"_s;
}

// The date has no time zone and is thus local time, so it reads 14:05 whatever zone the machine is
// set to.
LibraryItem bareFilm()
{
    LibraryItem film = TitleFixtures::film(u"Nu"_s);
    film.media.addedAt = QDateTime(QDate(2024, 12, 12), QTime(14, 5));
    return film;
}

} // namespace

TEST(TitleDetails, ABareFilmShowsOnlyWhenItWasAddedAndItsDiskSpace)
{
    LibraryItem film = bareFilm();
    film.media.status = u""_s; // an empty status or classification gives no row
    film.media.certification = u""_s;
    // A runtime of 0 counts as unknown and gives no row, just like an unset one.
    film.media.runtime = 0;
    const auto rows = TitleTexts::detailRows(film, TitleNow);
    EXPECT_EQ(labels(rows), (QStringList { u"Ajouté"_s, u"Espace disque"_s }));
    EXPECT_EQ(valueOf(rows, u"Ajouté"_s), u"12 déc. 2024, 14:05"_s);
    // The film has no file, yet the disk space row stays and reads zero instead of disappearing.
    EXPECT_EQ(valueOf(rows, u"Espace disque"_s), u"0 octet"_s);

    // The metadata row appears once there is a date to count from.
    film.media.metadataUpdatedAt = TitleNow.addDays(-3);
    EXPECT_EQ(valueOf(TitleTexts::detailRows(film, TitleNow), u"Métadonnées"_s), u"il y a 3 jours"_s);
}

TEST(TitleDetails, EveryRowInItsOrderWithItsValue)
{
    LibraryItem film = bareFilm();
    // A reference, so the values set through it end up in the film given to detailRows().
    Media& media = film.media;
    media.directors = { u"Céline Sciamma"_s };
    media.creators = { u"Une"_s, u"Deux"_s };
    media.genres = { u"Drame"_s, u"Romance"_s };
    media.runtime = 122;
    media.status = u"Sorti"_s;
    media.networks = { u"Arte"_s };
    // Eight names are given and three expected: the row is cut after "A, B, C" with no mark for
    // the rest. The lists of directors, creators and genres here are short and appear whole.
    media.production = { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s };
    media.language = u"fr"_s;
    media.certification = u"Tous publics"_s;
    // 7200 seconds before the fixed present, which reads as two hours.
    media.metadataUpdatedAt = TitleNow.addSecs(-7200);
    TitleFixtures::addFile(film);
    // The size is set on the film's own file, since the disk space is taken from there.
    // 1,400,000,000 bytes give "1,4 Go": units of a thousand and a decimal comma.
    film.files.first().size = 1'400'000'000;
    const auto rows = TitleTexts::detailRows(film, TitleNow);
    const QList<DetailRow> expected {
        { u"Réalisation"_s, u"Céline Sciamma"_s },
        { u"Création"_s, u"Une, Deux"_s },
        { u"Genres"_s, u"Drame, Romance"_s },
        { u"Durée"_s, u"2 h 02"_s },
        { u"Statut"_s, u"Sorti"_s },
        { u"Diffuseur"_s, u"Arte"_s },
        { u"Production"_s, u"A, B, C"_s },
        { u"Langue d'origine"_s, u"Français"_s },
        { u"Classification"_s, u"Tous publics"_s },
        { u"Ajouté"_s, u"12 déc. 2024, 14:05"_s },
        { u"Métadonnées"_s, u"il y a 2 heures"_s },
        { u"Espace disque"_s, u"1,4 Go"_s },
    };
    // Compares labels, values and order in one go, so a new row or a moved one has to be entered
    // in the list above.
    EXPECT_EQ(rows, expected);
}

// TMDB names its statuses in English whatever language is asked.
TEST(TitleDetails, TheStatusReadsInFrench)
{
    struct Case
    {
        const char* status;
        MediaKind kind;
        QString shown;
    };
    // The wording follows the kind: "Canceled" becomes "Annulé" for a film and "Annulée" for a
    // series. A status already in French and one that is not known both pass through unchanged.
    const Case cases[] = {
        { "Released", MediaKind::movie, u"Sorti"_s },
        { "Canceled", MediaKind::movie, u"Annulé"_s },
        { "Post Production", MediaKind::movie, u"En postproduction"_s },
        { "Returning Series", MediaKind::series, u"En cours"_s },
        { "Ended", MediaKind::series, u"Terminée"_s },
        { "Canceled", MediaKind::series, u"Annulée"_s },
        { "Planned", MediaKind::series, u"Prévue"_s },
        { "Sorti", MediaKind::movie, u"Sorti"_s },
        { "Something New", MediaKind::movie, u"Something New"_s },
    };
    for (const Case& c : cases) {
        // A fresh title for each case, so no status or kind is carried over from the one before.
        LibraryItem title = bareFilm();
        title.media.kind = c.kind;
        title.media.status = QString::fromUtf8(c.status);
        EXPECT_EQ(valueOf(TitleTexts::detailRows(title, TitleNow), u"Statut"_s), c.shown) << c.status;
    }
    // The record's own kind is left as it is; the feminine "Terminée" comes from the kind passed
    // as the second argument.
    Media record;
    record.status = u"Ended"_s;
    EXPECT_EQ(TitleTexts::broadcastRows(record, MediaKind::series).value(0).value, u"Terminée"_s)
        << "a catalogue record is told its kind apart";
}

TEST(TitleDetails, RuntimesAndLanguagesReadInFrench)
{
    // The values lie around the full hour: 59 stays in minutes, 60 drops the minutes altogether
    // and 61 pads them to "01". Both 0 and an unset runtime give no row.
    const std::pair<std::optional<qint64>, const char*> runtimes[] = { { 60, "1 h" }, { 61, "1 h 01" },
        { 59, "59 min" }, { 125, "2 h 05" }, { 0, "(absent)" }, { {}, "(absent)" } };
    for (const auto& [minutes, text] : runtimes) {
        LibraryItem film = bareFilm();
        film.media.runtime = minutes;
        EXPECT_EQ(valueOf(TitleTexts::detailRows(film, TitleNow), u"Durée"_s), QString::fromUtf8(text)) << text;
    }
    // A code without a known name is shown in capitals rather than left out.
    const std::pair<const char*, const char*> languages[]
        = { { "en", "Anglais" }, { "ja", "Japonais" }, { "pt", "Portugais" }, { "xx", "XX" }, { "zz", "ZZ" } };
    for (const auto& [code, name] : languages)
        EXPECT_EQ(TitleTexts::languageName(QString::fromLatin1(code)), QString::fromUtf8(name)) << code;
}

TEST(TitleDetails, ASeriesCountsSeasonNumbersAndFilesApart)
{
    LibraryItem series = TitleFixtures::series(u"Lupin"_s);
    series.media.runtime = 45;
    TitleFixtures::addFile(series);
    TitleFixtures::addFile(series);
    auto rows = TitleTexts::detailRows(series, TitleNow);
    // A series labels its runtime as that of one episode, and the film's label must then be
    // absent.
    EXPECT_EQ(valueOf(rows, u"Durée d'un épisode"_s), u"45 min"_s);
    EXPECT_EQ(valueOf(rows, u"Durée"_s), u"(absent)"_s);
    EXPECT_EQ(valueOf(rows, u"Saisons"_s), u"0"_s) << "files without a season add none";
    EXPECT_EQ(valueOf(rows, u"Épisodes"_s), u"2"_s);

    // The new files belong to seasons 2 and 3. The answer is 2, the count of different seasons,
    // and not 3, the highest number; all four files count as episodes, with or without a season.
    TitleFixtures::addFile(series, 2, 1);
    TitleFixtures::addFile(series, 3, 1);
    rows = TitleTexts::detailRows(series, TitleNow);
    EXPECT_EQ(valueOf(rows, u"Saisons"_s), u"2"_s);
    EXPECT_EQ(valueOf(rows, u"Épisodes"_s), u"4"_s);
    // No year was given, so the line starts with the seasons, and the 45 minutes set above do not
    // appear in it.
    EXPECT_EQ(TitleTexts::metaLine(series), u"2 saisons · 4 épisodes"_s);
}

TEST(TitleHeroTexts, MetaLineAndOriginalTitle)
{
    LibraryItem film = TitleFixtures::film(u"Alien"_s, 1979, 117);
    film.media.genres = { u"Horreur"_s, u"Science-Fiction"_s, u"Thriller"_s, u"Action"_s };
    // 117 minutes read "1 h 57", and the fourth genre is dropped.
    EXPECT_EQ(TitleTexts::metaLine(film), u"1979 · 1 h 57 · Horreur, Science-Fiction, Thriller"_s);
    LibraryItem series = TitleFixtures::series(u"Lupin"_s, 2021);
    TitleFixtures::addFile(series, 1, 1);
    // One season and one episode take the singular.
    EXPECT_EQ(TitleTexts::metaLine(series), u"2021 · 1 saison · 1 épisode"_s);

    EXPECT_EQ(TitleTexts::shownOriginalTitle(u"ALIEN"_s, u"Alien"_s), QString()) << "equal but for case";
    EXPECT_EQ(TitleTexts::shownOriginalTitle(std::nullopt, u"Alien"_s), QString());
    EXPECT_EQ(
        TitleTexts::shownOriginalTitle(u"Alien, le huitième passager"_s, u"Alien"_s), u"Alien, le huitième passager"_s);
}

// Two conditions decide: there is a note, and the title is not identified. The headline depends on
// the state alone, so it is checked even where no banner shows.
TEST(TitleIdentificationBanner, ShowsForANoteUnlessIdentifiedWithTheStatesHeadline)
{
    struct Case
    {
        MetadataState state;
        bool withNote;
        bool shows;
        const char* headline;
    };
    // The last two rows each lack one of the conditions: an identified title with a note, and a
    // failed one without.
    const Case cases[] = {
        { MetadataState::pending, true, true, "En attente" },
        { MetadataState::unmatched, true, true, "Non identifié" },
        { MetadataState::failed, true, true, "Erreur" },
        { MetadataState::matched, true, false, "Identifié" },
        { MetadataState::failed, false, false, "Erreur" },
    };
    for (const Case& c : cases) {
        Media media;
        media.metadataState = c.state;
        if (c.withNote)
            media.metadataError = u"Aucune correspondance TMDB pour « Nu »."_s;
        EXPECT_EQ(TitleTexts::showsIdentificationProblem(media), c.shows) << c.headline;
        EXPECT_EQ(TitleTexts::identificationHeadline(c.state), QString::fromUtf8(c.headline));
    }
}

TEST(TitleWebPages, IMDbAndTMDBAddressesOrNone)
{
    const QString imdb = u"https://www.imdb.com/"_s;
    const QString tmdb = u"https://www.themoviedb.org/"_s;
    Media film;
    EXPECT_FALSE(TitleTexts::imdbAddress(film, imdb));
    EXPECT_FALSE(TitleTexts::tmdbAddress(film, tmdb));
    film.imdbID = u"tt0078748"_s;
    film.tmdbID = 348;
    EXPECT_EQ(TitleTexts::imdbAddress(film, imdb), u"https://www.imdb.com/title/tt0078748/"_s);
    EXPECT_EQ(TitleTexts::tmdbAddress(film, tmdb), u"https://www.themoviedb.org/movie/348"_s);
    // Copied before the film's IMDb id is spoiled below. The same number leads to "tv" instead of
    // "movie" because of the kind.
    Media series = film;
    series.kind = MediaKind::series;
    EXPECT_EQ(TitleTexts::tmdbAddress(series, tmdb), u"https://www.themoviedb.org/tv/348"_s);
    // "%zz" is no valid percent escape, so the address built from this id is refused.
    film.imdbID = u"tt 07 %zz"_s;
    EXPECT_FALSE(TitleTexts::imdbAddress(film, imdb)) << "an address that cannot be parsed leaves its entry out";
    EXPECT_FALSE(TitleTexts::tmdbAddress(film, u"pas une adresse"_s));
}

TEST(TitlePlayLabel, TheFirstCaseThatHoldsGivesTheText)
{
    LibraryItem film = TitleFixtures::film(u"Heat"_s);
    EXPECT_EQ(TitleActions::playLabel(film, std::nullopt), u"Lire"_s) << "no file";
    const VideoFile reel = TitleFixtures::addFile(film);
    EXPECT_EQ(TitleActions::playLabel(film, std::nullopt), u"Lire"_s);
    // A position given as the second argument means the title is playing and comes before any
    // stored progress: 724 seconds are 12:04, and 3725 are 1:02:05 with the hour added.
    EXPECT_EQ(TitleActions::playLabel(film, 724), u"En cours · 12:04"_s);
    EXPECT_EQ(TitleActions::playLabel(film, 3725), u"En cours · 1:02:05"_s);
    // Position, duration, watched, text. 2220 seconds resume at 37:00, while 60 of 6000 is too
    // near the start and 5640 (94 %) or 5700 (95 %) too near the end, so all three start over.
    // Being watched wins over a position in the middle. An unknown duration of 0 still resumes,
    // but a position beyond the duration does not.
    const std::tuple<double, double, bool, const char*> progress[] = { { 2220, 6000, false, "Reprendre à 37:00" },
        { 5700, 6000, false, "Lire" }, { 60, 6000, false, "Lire" }, { 5640, 6000, false, "Lire" },
        { 3000, 6000, true, "Revoir" }, { 90, 0, false, "Reprendre à 1:30" }, { 50, 1, false, "Lire" } };
    for (const auto& [position, duration, watched, text] : progress) {
        // The same film and file serve every case; each one sets the file's progress anew.
        TitleFixtures::setProgress(film, reel, position, duration, watched);
        EXPECT_EQ(TitleActions::playLabel(film, std::nullopt), QString::fromUtf8(text)) << position << "/" << duration;
    }
}

TEST(TitlePlayLabel, ASeriesStartsThenNamesItsNextEpisode)
{
    LibraryItem series = TitleFixtures::series(u"Lupin"_s);
    const VideoFile first = TitleFixtures::addFile(series, 1, 1);
    const VideoFile second = TitleFixtures::addFile(series, 1, 2);
    TitleFixtures::addFile(series, 1, 3);
    // Three files and no progress at all: the button offers to start the series instead of naming
    // S01E01.
    EXPECT_EQ(TitleActions::playLabel(series, std::nullopt), u"Commencer la série"_s);
    TitleFixtures::setProgress(series, first, 3000, 3000, true);
    TitleFixtures::setProgress(series, second, 3000, 3000, true);
    // The first two episodes are watched, so the third is next.
    EXPECT_EQ(TitleActions::playLabel(series, std::nullopt), u"Lire S01E03"_s);
    for (const VideoFile& file : series.files)
        TitleFixtures::setProgress(series, file, 3000, 3000, true);
    EXPECT_EQ(TitleActions::playLabel(series, std::nullopt), u"Lire S01E01"_s) << "all watched: its first episode";

    // Without season and episode numbers there is no name to give, so the button falls back on the
    // texts a film has.
    LibraryItem unnumbered = TitleFixtures::series(u"Sans numéros"_s);
    const VideoFile only = TitleFixtures::addFile(unnumbered);
    EXPECT_EQ(TitleActions::playLabel(unnumbered, std::nullopt), u"Lire"_s);
    TitleFixtures::setProgress(unnumbered, only, 3000, 3000, true);
    EXPECT_EQ(TitleActions::playLabel(unnumbered, std::nullopt), u"Revoir"_s);
}
