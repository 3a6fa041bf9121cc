/*
 * Gives each refusal kind its French sentence, with the handle in the two that name one; a value
 * outside the enumeration gives an empty text.
 */
#include "Services/Account/SocialError.h"

using namespace Qt::StringLiterals;

QString SocialError::description() const
{
    switch (kind) {
    case Kind::handleTaken:
        return u"@%1 est déjà pris. Essayez‑en un autre."_s.arg(handle);
    case Kind::unknownHandle:
        return u"Personne ne porte @%1."_s.arg(handle);
    case Kind::self_:
        return u"C'est vous."_s;
    case Kind::noProfile:
        return u"Choisissez d'abord un pseudonyme."_s;
    }
    return {};
}
