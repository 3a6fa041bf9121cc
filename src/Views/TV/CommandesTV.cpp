/*
 * Turns one gesture of the TV screens into one call on the controller, or into none for gestures
 * that the screens handle themselves.
 */
#include "CommandesTV.h"

#include "Services/TV/GrandEcran.h"

namespace CommandesTV {

void appliquer(GrandEcran& ecran, TouchesTV::Geste geste)
{
    using TouchesTV::Geste;
    switch (geste) {
    case Geste::haut:
        ecran.deplacer(GrandEcran::Direction::haut);
        break;
    case Geste::bas:
        ecran.deplacer(GrandEcran::Direction::bas);
        break;
    case Geste::gauche:
        ecran.deplacer(GrandEcran::Direction::gauche);
        break;
    case Geste::droite:
        ecran.deplacer(GrandEcran::Direction::droite);
        break;
    case Geste::valider:
        ecran.valider();
        break;
    case Geste::retour:
        ecran.retour();
        break;
    // Named one by one instead of under a default, so a compiler that checks enum switches can
    // point out a new gesture without a case.
    case Geste::envies:
    case Geste::recherche:
    case Geste::aucun:
        break;
    }
}

} // namespace CommandesTV
