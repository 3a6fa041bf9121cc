/*
 * Words in French why files stayed out of the Trash: `leftInPlace` puts a count and a verb before
 * the list from `listed`, which gives each file's reason through `description`.
 */
#include "Models/TrashOutcome.h"

#include "Models/FrenchCount.h"
#include "Models/FrenchText.h"

#include <QFileInfo>

QString TrashFailure::description() const
{
    switch (reason) {
    case Reason::held:
        return QStringLiteral("utilisé par un téléchargement");
    case Reason::missing:
        return QStringLiteral("introuvable");
    case Reason::readOnlyFolder:
        return QStringLiteral("dossier en lecture seule");
    case Reason::notRegular:
        return QStringLiteral("pas un fichier ordinaire");
    case Reason::keptElsewhere:
        return QStringLiteral("même fichier qu'une vidéo conservée");
    case Reason::refused:
        break;
    }
    // `refused` leaves the switch for this general wording.
    return QStringLiteral("déplacement refusé par le système");
}

QString TrashFailure::listed(const QList<TrashFailure>& failed)
{
    QStringList named;
    // The bound keeps `first` within a list shorter than `NamedAtMost`; an empty list gives an
    // empty text.
    for (const TrashFailure& failure : failed.first(std::min(failed.size(), NamedAtMost)))
        named.append(FrenchText::quoted(QFileInfo(failure.path).fileName()) + QStringLiteral(" (")
            + failure.description() + QLatin1Char(')'));
    QString text = named.join(QStringLiteral(", "));
    // Five failures name three files, then count 2 more; exactly three add nothing.
    if (failed.size() > NamedAtMost)
        text += QStringLiteral(" et ") + FrenchCount::counted(failed.size() - NamedAtMost, u"autre");
    return text;
}

QString TrashFailure::leftInPlace(const QList<TrashFailure>& failed, QStringView noun)
{
    // The verb must agree with the count that opens the sentence.
    const QString stay = FrenchCount::isPlural(failed.size()) ? QStringLiteral(" restent en place : ")
                                                              : QStringLiteral(" reste en place : ");
    return FrenchCount::counted(failed.size(), noun) + stay + listed(failed);
}
