/*
 * Tells a question still awaiting its answer from the proposals that follow.
 */
#include "Services/TV/EtatEnvies.h"

bool EtatEnvies::surUneQuestion() const
{
    return propositions.isEmpty() && rang >= 0 && rang < questions.size();
}
