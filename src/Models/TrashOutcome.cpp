#include "Models/TrashOutcome.h"

QString TrashFailure::description() const
{
    switch (reason) {
    case Reason::held:
        return QStringLiteral("utilisé par un téléchargement");
    case Reason::missing:
        return QStringLiteral("introuvable");
    case Reason::readOnlyFolder:
        return QStringLiteral("dossier en lecture seule");
    case Reason::refused:
        break;
    }
    return QStringLiteral("déplacement refusé par le système");
}
