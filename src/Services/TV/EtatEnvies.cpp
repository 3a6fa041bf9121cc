#include "Services/TV/EtatEnvies.h"

#include "Models/VariantList.h"

bool EtatEnvies::surUneQuestion() const
{
    return propositions.isEmpty() && rang >= 0 && rang < questions.size();
}

QVariantList EtatEnvies::questionsValue() const
{
    return variantList(questions);
}

QVariantMap EtatEnvies::reponsesValue() const
{
    QVariantMap map;
    for (auto it = reponses.cbegin(); it != reponses.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QStringList EtatEnvies::propositionIds() const
{
    QStringList ids;
    for (const LibraryItem& item : propositions)
        ids.append(item.id());
    return ids;
}
