#pragma once

#include "Models/LibraryItem.h"
#include "Services/TV/EtatEnvies.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

/// The questionnaire screen's texts: the back label, the summary of the answers and the focused
/// proposal's card.
namespace EnviesTexts {

/// The answers given, as the proposals panel sums them up: the text of each recorded answer, in
/// the order of the questions that follow the kind answer, "Peu importe" left out, joined by " · ".
[[nodiscard]] QString sommaire(const QMap<QString, QString>& reponses);
/// The back control's label: "Fermer" on the first question, else "Revenir : " and the answer
/// given to the previous question, or "Revenir" when it cannot be found.
[[nodiscard]] QString reponsePrecedente(const EtatEnvies& etat);

/// One part of the card's facts line: its text, whether a dot comes before it, and whether it is
/// the rating (drawn in gold with a star).
struct Fait
{
    QString texte;
    bool point = false;
    bool note = false;

    bool operator==(const Fait&) const = default;
};

/// The facts line: the year, then a dot and the runtime, then a dot and the rating; each part only
/// when its value exists, so a missing year with a runtime starts the line with a dot.
[[nodiscard]] QList<Fait> faits(const LibraryItem& item);

/// The card's rating: the IMDb value when present, else TMDB's, written "7.3"; none unless above 0.
[[nodiscard]] std::optional<QString> note(const LibraryItem& item);
/// The card's genres: the first three, joined by " · "; empty without genre.
[[nodiscard]] QString genres(const LibraryItem& item);
/// The overview as stored, or "Pas de résumé pour ce titre." when it holds only white space.
[[nodiscard]] QString resume(const LibraryItem& item);

} // namespace EnviesTexts
