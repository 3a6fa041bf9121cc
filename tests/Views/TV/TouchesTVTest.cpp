// Keys read by meaning on the TV screen and in the questionnaire, keyboard and remote alike.
#include "TV/TouchesTV.h"

#include <gtest/gtest.h>

namespace {

using TouchesTV::Geste;

// One key press and the gesture expected from each of the two readings, the rails screen and the
// questionnaire.
struct Key
{
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // The text the key types, matched apart from its code: on a layout where Shift and the colon
    // key type a slash, the text alone tells that search is meant.
    const char* text;
    // True for the repeats of a held key. Only the rails screen's reading receives it.
    bool repetition;
    Geste ecran;
    Geste envies;
};

// The two readings differ only for q, slash and Ctrl-F, which mean nothing to the questionnaire.
// Holding a key changes the result for Ctrl-F alone, while arrows and q keep their meaning. The
// keypad modifier does not matter, but Control takes the meaning away from q and the left arrow.
const Key Keys[] = {
    { "up", Qt::Key_Up, Qt::NoModifier, "", false, Geste::haut, Geste::haut },
    { "down held", Qt::Key_Down, Qt::NoModifier, "", true, Geste::bas, Geste::bas },
    { "left", Qt::Key_Left, Qt::KeypadModifier, "", false, Geste::gauche, Geste::gauche },
    { "right", Qt::Key_Right, Qt::NoModifier, "", false, Geste::droite, Geste::droite },
    { "Return", Qt::Key_Return, Qt::NoModifier, "\r", false, Geste::valider, Geste::valider },
    { "keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", false, Geste::valider, Geste::valider },
    { "Space", Qt::Key_Space, Qt::NoModifier, " ", false, Geste::valider, Geste::valider },
    { "remote select", Qt::Key_Select, Qt::NoModifier, "", false, Geste::valider, Geste::valider },
    { "Escape", Qt::Key_Escape, Qt::NoModifier, "", false, Geste::retour, Geste::retour },
    { "remote back", Qt::Key_Back, Qt::NoModifier, "", false, Geste::retour, Geste::retour },
    { "q", Qt::Key_Q, Qt::NoModifier, "q", false, Geste::envies, Geste::aucun },
    { "q held", Qt::Key_Q, Qt::NoModifier, "q", true, Geste::envies, Geste::aucun },
    { "Ctrl-Q is the menu's quit", Qt::Key_Q, Qt::ControlModifier, "", false, Geste::aucun, Geste::aucun },
    { "slash", Qt::Key_Slash, Qt::NoModifier, "/", false, Geste::recherche, Geste::aucun },
    { "slash typed with Shift", Qt::Key_Colon, Qt::ShiftModifier, "/", false, Geste::recherche, Geste::aucun },
    { "Ctrl-F", Qt::Key_F, Qt::ControlModifier, "", false, Geste::recherche, Geste::aucun },
    { "Ctrl-Shift-F", Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, "", false, Geste::recherche, Geste::aucun },
    { "Ctrl-F held acts once", Qt::Key_F, Qt::ControlModifier, "", true, Geste::aucun, Geste::aucun },
    { "f alone", Qt::Key_F, Qt::NoModifier, "f", false, Geste::aucun, Geste::aucun },
    { "Ctrl-arrow is the window's", Qt::Key_Left, Qt::ControlModifier, "", false, Geste::aucun, Geste::aucun },
    { "another letter", Qt::Key_A, Qt::NoModifier, "a", false, Geste::aucun, Geste::aucun },
};

TEST(TouchesTVTest, EachKeyMeansOneGesture)
{
    // The checks are not fatal, so one wrong row does not hide the others, and the name tells
    // which one failed.
    for (const Key& k : Keys) {
        const QString text = QString::fromUtf8(k.text);
        EXPECT_EQ(TouchesTV::surLEcran(k.key, k.modifiers, text, k.repetition), k.ecran) << k.name;
        EXPECT_EQ(TouchesTV::dansLesEnvies(k.key, k.modifiers), k.envies) << k.name;
    }
}

} // namespace
