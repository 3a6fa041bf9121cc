/*
 * Builds the questionnaire screen's French texts from the values passed in, keeping no state. The
 * answers arrive as a map from question id to answer id, which recorded resolves to the answer's
 * text for the summary and the back label. The card's functions format a library item, and faits
 * takes its rating part from note.
 */
#include "EnviesTexts.h"

#include "Design/Format.h"

#include <algorithm>

namespace EnviesTexts {

namespace {

/// The answer recorded for `question`, when it is one of its answers.
const Envies::Reponse* recorded(const Envies::Question& question, const QMap<QString, QString>& reponses)
{
    const auto given = reponses.constFind(question.id);
    if (given == reponses.cend())
        return nullptr;
    const auto found = std::find_if(question.reponses.cbegin(), question.reponses.cend(),
        [&](const Envies::Reponse& answer) { return answer.id == *given; });
    // The pointer leads into question.reponses, so it is valid only while the caller keeps that
    // question alive and unchanged.
    return found == question.reponses.cend() ? nullptr : &*found;
}

} // namespace

QString sommaire(const QMap<QString, QString>& reponses)
{
    const auto kind = reponses.constFind(QStringLiteral("kind"));
    // The kind answer decides which questions follow. Walking this list rather than the map gives
    // the order of the questions, since QMap sorts by key, and leaves out answers to questions
    // that are not in it.
    const QList<Envies::Question> questions
        = Envies::questions(kind == reponses.cend() ? std::nullopt : std::optional(*kind));
    QStringList kept;
    for (const Envies::Question& question : questions) {
        const Envies::Reponse* answer = recorded(question, reponses);
        if (answer && answer->id != QLatin1String("peu-importe"))
            kept.append(answer->texte);
    }
    return kept.join(QStringLiteral(" · "));
}

QString reponsePrecedente(const EtatEnvies& etat)
{
    if (etat.rang == 0)
        return QStringLiteral("Fermer");
    // At rang 2 this is question 1; once rang equals the number of questions, it is the last one.
    // A negative rang fails the range test below.
    const qsizetype previous = qsizetype(etat.rang) - 1;
    if (previous < 0 || previous >= etat.questions.size())
        return QStringLiteral("Revenir");
    const Envies::Reponse* answer = recorded(etat.questions[previous], etat.reponses);
    return answer ? QStringLiteral("Revenir : ") + answer->texte : QStringLiteral("Revenir");
}

std::optional<QString> note(const LibraryItem& item)
{
    // The IMDb value wins when present, even at 0: a title rated 0 there shows no rating.
    const std::optional<double> rating = item.media.imdbRating ? item.media.imdbRating : item.media.tmdbRating;
    if (!rating || *rating <= 0)
        return std::nullopt;
    // QString::number writes a dot whatever the locale, and 'f' with 1 keeps the decimal: 7
    // becomes "7.0".
    return QString::number(*rating, 'f', 1);
}

QList<Fait> faits(const LibraryItem& item)
{
    QList<Fait> line;
    if (item.media.year)
        line.append({ QString::number(*item.media.year), false, false });
    if (const std::optional<QString> runtime = Format::runtime(item.media.runtime))
        line.append({ *runtime, true, false });
    if (const std::optional<QString> rating = note(item))
        line.append({ *rating, true, true });
    return line;
}

QString genres(const LibraryItem& item)
{
    return QStringList(item.media.genres.mid(0, 3)).join(QStringLiteral(" · "));
}

QString resume(const LibraryItem& item)
{
    const QString overview = item.media.overview.value_or(QString());
    // Trimming serves only the test; the text is returned with its own white space.
    if (overview.trimmed().isEmpty())
        return QStringLiteral("Pas de résumé pour ce titre.");
    return overview;
}

} // namespace EnviesTexts
