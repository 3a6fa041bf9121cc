/*
 * Scores library titles against the answers of a questionnaire and picks a varied few. `proposer`
 * scores the titles through `note`, sorts them and hands them to `varier`, which limits how many
 * share a first genre. A score is a sum of small terms, so their relative sizes decide which
 * answer weighs most. The answer ids in the question table are the strings that the scoring and
 * `genres` compare with, so an id must be changed in all these places together.
 */
#include "Services/TV/Envies.h"

#include "Models/MediaKind.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <initializer_list>

namespace Envies {

Envie::Envie(const QMap<QString, QString>& reponses)
{
    // A key that is present with an empty value gives an empty string, not none.
    const auto take = [&reponses](const QString& key) -> std::optional<QString> {
        const auto found = reponses.constFind(key);
        return found == reponses.cend() ? std::nullopt : std::optional<QString>(*found);
    };
    kind = take(QStringLiteral("kind"));
    humeur = take(QStringLiteral("humeur"));
    duree = take(QStringLiteral("duree"));
    origine = take(QStringLiteral("origine"));
    nouveaute = take(QStringLiteral("nouveaute"));
}

namespace {

const QString PeuImporte = QStringLiteral("peu-importe");

Question question(const char* id, const char* texte, std::initializer_list<std::array<const char*, 3>> reponses)
{
    Question made { QString::fromUtf8(id), QString::fromUtf8(texte), {} };
    for (const auto& [reponseID, reponseTexte, symbole] : reponses)
        made.reponses.append(
            { QString::fromUtf8(reponseID), QString::fromUtf8(reponseTexte), QString::fromUtf8(symbole) });
    return made;
}

const QList<Question>& toutesLesQuestions()
{
    static const QList<Question> all {
        question("kind", "Un film, ou une série ?",
            { { "movie", "Un film", "film" }, { "series", "Une série", "tv" },
                { "peu-importe", "Peu importe", "shuffle" } }),
        question("humeur", "L'envie du moment ?",
            { { "rire", "Rire", "face.smiling" }, { "frisson", "Avoir peur", "moon.stars" },
                { "evasion", "M'évader", "paperplane" }, { "reflechir", "Réfléchir", "brain" },
                { "emotion", "Être ému", "heart" } }),
        question("duree", "Vous avez combien de temps ?",
            { { "court", "Moins d'1 h 30", "clock" }, { "soiree", "Une soirée", "moon" },
                { "long", "Tout mon temps", "infinity" } }),
        question("origine", "En français, ou en version originale ?",
            { { "fr", "Français", "flag" }, { "vo", "Version originale", "globe" },
                { "peu-importe", "Peu importe", "shuffle" } }),
        question("nouveaute", "Du neuf, ou une valeur sûre ?",
            { { "neuf", "Jamais vu", "sparkles" }, { "reprendre", "Reprendre en cours", "play.circle" },
                { "revoir", "Revoir un préféré", "heart.circle" } }),
    };
    return all;
}

double termeDeDuree(const QString& duree, qint64 minutes)
{
    // 95 minutes give 3, 110 give 0.5 and 130 give -2. This is the one duration answer that takes
    // points away; the two below still give 1 to a film outside their range.
    if (duree == u"court")
        return minutes <= 100 ? 3 : minutes <= 120 ? 0.5 : -2;
    if (duree == u"soiree")
        return minutes >= 100 && minutes <= 150 ? 3 : 1;
    if (duree == u"long")
        return minutes >= 140 ? 2 : 1;
    return 0;
}

bool estFrancais(const Media& media)
{
    // The prefix test takes "fr", "FR" and "fr-CA" alike. A title with no language counts as not
    // French.
    return media.language && media.language->toLower().startsWith(u"fr");
}

double termeDeNouveaute(const QString& nouveaute, const LibraryItem& item)
{
    const bool reprise = item.resumeProgress().has_value();
    // A title begun but not finished has no watched file yet is not new either, hence the second
    // condition.
    if (nouveaute == u"neuf")
        return item.watchedFileCount() == 0 && !reprise ? 3 : -3;
    if (nouveaute == u"reprendre")
        return reprise ? 5 : -5;
    if (nouveaute == u"revoir") {
        const bool toutVu = item.isAllWatched();
        // A favourite scores 6 when all watched and 3 otherwise; a title that is no favourite
        // scores 2 when all watched and -1 otherwise.
        return (item.userData.favorite ? 4 : 0) + (toutVu ? 2 : -1);
    }
    return 0;
}

double termeDHumeur(const QString& humeur, const Media& media)
{
    const QSet<QString> voulus = genres(humeur);
    const QSet<QString> presents(media.genres.cbegin(), media.genres.cend());
    // 3 points for each genre in common: "rire" against Comédie and Animation gives 6. Sets are
    // compared, so a genre listed twice in the title counts once.
    return 3.0 * double(QSet<QString>(voulus).intersect(presents).size());
}

} // namespace

QList<Question> questions(const std::optional<QString>& pourKind)
{
    // A copy: removing the duration question below leaves the shared static list whole.
    QList<Question> list = toutesLesQuestions();
    if (pourKind == QStringLiteral("series"))
        list.removeIf([](const Question& question) { return question.id == u"duree"; });
    return list;
}

QSet<QString> genres(const QString& pour)
{
    // Compared letter for letter, accents and capitals included. A genre may serve several moods,
    // as "Drame" and "Familial" do.
    static const QHash<QString, QSet<QString>> table {
        { QStringLiteral("rire"),
            { QStringLiteral("Comédie"), QStringLiteral("Familial"), QStringLiteral("Animation") } },
        { QStringLiteral("frisson"),
            { QStringLiteral("Horreur"), QStringLiteral("Thriller"), QStringLiteral("Mystère"),
                QStringLiteral("Crime") } },
        { QStringLiteral("evasion"),
            { QStringLiteral("Aventure"), QStringLiteral("Science-Fiction"), QStringLiteral("Fantastique"),
                QStringLiteral("Action") } },
        { QStringLiteral("reflechir"),
            { QStringLiteral("Drame"), QStringLiteral("Documentaire"), QStringLiteral("Histoire"),
                QStringLiteral("Guerre") } },
        { QStringLiteral("emotion"),
            { QStringLiteral("Romance"), QStringLiteral("Drame"), QStringLiteral("Familial") } },
    };
    return table.value(pour);
}

// The terms in their fixed order; the kind test ends the score early, a dislike replaces it.
double note(const LibraryItem& item, const Envie& selon)
{
    const Media& media = item.media;
    if (selon.kind && *selon.kind != PeuImporte && rawValue(media.kind) != *selon.kind)
        return -1;
    double score = 0;
    if (selon.humeur)
        score += termeDHumeur(*selon.humeur, media);
    // A series, or a film of unknown length, gets no duration term. Without the lower bound, a
    // runtime of 0 would pass for a short film and earn 3 points.
    if (selon.duree && media.kind == MediaKind::movie && media.runtime && *media.runtime >= 1)
        score += termeDeDuree(*selon.duree, *media.runtime);
    // True on both sides or false on both sides earns the points: "fr" with a French title, or
    // another answer with a title that is not French, one without a language included.
    if (selon.origine && *selon.origine != PeuImporte)
        score += (*selon.origine == u"fr") == estFrancais(media) ? 2.5 : -1.5;
    if (selon.nouveaute)
        score += termeDeNouveaute(*selon.nouveaute, item);
    // A rating of 7.8 adds 0.78, so it mostly separates titles that the answers score alike;
    // TMDB's serves when IMDb's is absent. With no answers and no rating the score stays 0, which
    // `proposer` leaves out.
    score += media.imdbRating.value_or(media.tmdbRating.value_or(0)) / 10.0;
    return item.userData.disliked ? -1 : score;
}

// No leading genre may take more than its share of the list while other titles wait; the set-aside
// titles fill what is left, in score order.
QList<LibraryItem> varier(const QList<TitreNote>& notes, qsizetype combien)
{
    if (combien <= 0)
        return {};
    // 12 titles allow 3 per genre, and 8 allow 2. For 7 or fewer the share is fixed at 2, as the
    // division would give 1 or even 0.
    const qsizetype plafond = combien > 7 ? combien / 4 : 2;
    QList<LibraryItem> retenus;
    QList<LibraryItem> misDeCote;
    QHash<QString, qsizetype> parGenre;
    for (const TitreNote& titre : notes) {
        if (retenus.size() >= combien)
            break;
        // Titles without a genre share one key, so they are limited together like a genre.
        const QString cle = titre.item.media.genres.isEmpty() ? QStringLiteral("—") : titre.item.media.genres.first();
        // A genre met for the first time is inserted with a count of 0. The reference stays valid
        // because nothing else is inserted while it is in use.
        qsizetype& compte = parGenre[cle];
        if (compte >= plafond) {
            misDeCote.append(titre.item);
            continue;
        }
        ++compte;
        retenus.append(titre.item);
    }
    // The fillers come after the titles kept first, even with a better score. For 4 titles scored
    // A 9, A 8, A 7 and B 6, where A and B are genres, the order returned is A 9, A 8, B 6, A 7.
    for (qsizetype i = 0; retenus.size() < combien && i < misDeCote.size(); ++i)
        retenus.append(misDeCote[i]);
    return retenus;
}

QList<LibraryItem> proposer(const QList<LibraryItem>& parmi, const Envie& selon, qsizetype combien)
{
    QList<TitreNote> notes;
    for (const LibraryItem& item : parmi) {
        if (item.files.isEmpty())
            continue;
        // The -1 of a wrong kind or a disliked title is dropped here, and so is a score of exactly
        // 0.
        if (const double score = note(item, selon); score > 0)
            notes.append({ item, score });
    }
    std::stable_sort(
        notes.begin(), notes.end(), [](const TitreNote& a, const TitreNote& b) { return a.note > b.note; });
    return varier(notes, combien);
}

} // namespace Envies
