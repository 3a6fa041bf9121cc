/*
 * Gives each of the phone's smaller documents its JSON form, as alternating keys and values passed
 * to JsonWriter::object. The pairs follow the order in which the struct declares its fields, and
 * the methods only read those fields. The keys are literals of their own: renaming a field leaves
 * the JSON as it was, while changing a literal changes what the phone receives.
 */
#include "Services/Remote/RemoteDocuments.h"

#include "Services/Remote/JsonWriter.h"

using namespace Qt::StringLiterals;

void RemoteExtras::Avis::write(JsonWriter& out) const
{
    out.object("id"_L1, id, "auteur"_L1, auteur, "texte"_L1, texte, "note"_L1, note);
}

void RemoteExtras::Voisin::write(JsonWriter& out) const
{
    out.object("id"_L1, id, "titre"_L1, titre, "annee"_L1, annee, "afficheURL"_L1, afficheURL, "note"_L1, note,
        "resume"_L1, resume, "possede"_L1, possede);
}

// Both lists are passed on whole and in their present order; any limit on their length has to be
// applied before this point.
void RemoteExtras::Charge::write(JsonWriter& out) const
{
    out.object("avis"_L1, avis, "similaires"_L1, similaires);
}

void RemotePersonne::Role::write(JsonWriter& out) const
{
    out.object("id"_L1, id, "titre"_L1, titre, "personnage"_L1, personnage, "annee"_L1, annee,
        "afficheURL"_L1, afficheURL, "serie"_L1, serie, "possede"_L1, possede);
}

void RemotePersonne::Fiche::write(JsonWriter& out) const
{
    out.object("nom"_L1, nom, "biographie"_L1, biographie, "photoURL"_L1, photoURL, "roles"_L1, roles);
}

// The first seven pairs, from id to possede, match those of RemoteExtras::Voisin in key and order;
// keep the two in step if a shared key changes.
void RemoteDecouvrir::Entree::write(JsonWriter& out) const
{
    out.object("id"_L1, id, "titre"_L1, titre, "annee"_L1, annee, "afficheURL"_L1, afficheURL, "note"_L1, note,
        "resume"_L1, resume, "possede"_L1, possede, "sources"_L1, sources, "definition"_L1, definition,
        "francais"_L1, francais);
}

void RemoteLecture::Piste::write(JsonWriter& out) const
{
    out.object("id"_L1, id, "nom"_L1, nom);
}

void RemoteLecture::Etat::write(JsonWriter& out) const
{
    out.object("actif"_L1, actif, "titre"_L1, titre, "sousTitre"_L1, sousTitre, "afficheURL"_L1, afficheURL,
        "position"_L1, position, "duree"_L1, duree, "joue"_L1, joue, "volume"_L1, volume, "pistesAudio"_L1, pistesAudio,
        "pistesSousTitres"_L1, pistesSousTitres, "audioActive"_L1, audioActive, "sousTitreActif"_L1, sousTitreActif);
}

void RemoteTV::Etat::write(JsonWriter& out) const
{
    out.object("actif"_L1, actif, "titre"_L1, titre, "sousTitre"_L1, sousTitre, "afficheURL"_L1, afficheURL,
        "fondURL"_L1, fondURL, "rangee"_L1, rangee, "position"_L1, position, "total"_L1, total,
        "actionLecture"_L1, actionLecture);
}
