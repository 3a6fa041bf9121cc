#pragma once

#include <QString>
#include <Qt>

/// Keys read by meaning, so that a keyboard and a remote drive the TV screens alike: arrows move,
/// Return, Enter, Space and a remote's select key confirm, Escape and a remote's back key go back.
namespace TouchesTV {

/// What a key asks of the TV screen.
enum class Geste { aucun, haut, bas, gauche, droite, valider, retour, envies, recherche };

/// A key pressed (or repeated, `repetition`) on the TV screen: also "q" for the questionnaire, "/"
/// (whatever keys type it) and Ctrl-F for search; Ctrl-F acts on the first press only.
[[nodiscard]] Geste surLEcran(int key, Qt::KeyboardModifiers modifiers, const QString& text, bool repetition);
/// A key pressed on the questionnaire screen: only moves, confirm and back; any other key goes on
/// to the screen around it.
[[nodiscard]] Geste dansLesEnvies(int key, Qt::KeyboardModifiers modifiers);

} // namespace TouchesTV
