/*
 * Maps key presses to gestures without keeping state. The main screen's reading builds on the
 * questionnaire's smaller set and adds search and the questionnaire key.
 */
#include "TouchesTV.h"

namespace TouchesTV {

// Shift is not among the refused modifiers, so Shift with an arrow still moves.
Geste dansLesEnvies(int key, Qt::KeyboardModifiers modifiers)
{
    // A key held with Ctrl or Alt is a shortcut of the window, not a gesture.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return Geste::aucun;
    switch (key) {
    case Qt::Key_Up:
        return Geste::haut;
    case Qt::Key_Down:
        return Geste::bas;
    case Qt::Key_Left:
        return Geste::gauche;
    case Qt::Key_Right:
        return Geste::droite;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
        return Geste::valider;
    case Qt::Key_Escape:
    case Qt::Key_Back:
    case Qt::Key_Cancel:
        return Geste::retour;
    default:
        return Geste::aucun;
    }
}

Geste surLEcran(int key, Qt::KeyboardModifiers modifiers, const QString& text, bool repetition)
{
    // Tested first because dansLesEnvies() refuses anything held with Ctrl.
    if (key == Qt::Key_F && (modifiers & Qt::ControlModifier))
        return repetition ? Geste::aucun : Geste::recherche;
    if (const Geste geste = dansLesEnvies(key, modifiers); geste != Geste::aucun)
        return geste;
    // Compares the typed text, not the key code, so layouts that need Shift for this character
    // work too.
    if (text == QLatin1String("/"))
        return Geste::recherche;
    if (key == Qt::Key_Q && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return Geste::envies;
    return Geste::aucun;
}

} // namespace TouchesTV
