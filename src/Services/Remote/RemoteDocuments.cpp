#include "Services/Remote/RemoteDocuments.h"

#include "Services/Remote/JsonWriter.h"

using namespace Qt::StringLiterals;

void RemoteExtras::Avis::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("id"_L1, id);
    out.member("auteur"_L1, auteur);
    out.member("texte"_L1, texte);
    out.member("note"_L1, note);
    out.endObject();
}

void RemoteExtras::Voisin::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("id"_L1, id);
    out.member("titre"_L1, titre);
    out.member("annee"_L1, annee);
    out.member("afficheURL"_L1, afficheURL);
    out.member("note"_L1, note);
    out.member("resume"_L1, resume);
    out.member("possede"_L1, possede);
    out.endObject();
}

void RemoteExtras::Charge::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("avis"_L1, avis);
    out.member("similaires"_L1, similaires);
    out.endObject();
}

void RemotePersonne::Role::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("id"_L1, id);
    out.member("titre"_L1, titre);
    out.member("personnage"_L1, personnage);
    out.member("annee"_L1, annee);
    out.member("afficheURL"_L1, afficheURL);
    out.member("serie"_L1, serie);
    out.member("possede"_L1, possede);
    out.endObject();
}

void RemotePersonne::Fiche::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("nom"_L1, nom);
    out.member("biographie"_L1, biographie);
    out.member("photoURL"_L1, photoURL);
    out.member("roles"_L1, roles);
    out.endObject();
}

void RemoteDecouvrir::Entree::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("id"_L1, id);
    out.member("titre"_L1, titre);
    out.member("annee"_L1, annee);
    out.member("afficheURL"_L1, afficheURL);
    out.member("note"_L1, note);
    out.member("resume"_L1, resume);
    out.member("possede"_L1, possede);
    out.member("sources"_L1, sources);
    out.member("definition"_L1, definition);
    out.member("francais"_L1, francais);
    out.endObject();
}

void RemoteLecture::Piste::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("id"_L1, id);
    out.member("nom"_L1, nom);
    out.endObject();
}

void RemoteLecture::Etat::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("actif"_L1, actif);
    out.member("titre"_L1, titre);
    out.member("sousTitre"_L1, sousTitre);
    out.member("afficheURL"_L1, afficheURL);
    out.member("position"_L1, position);
    out.member("duree"_L1, duree);
    out.member("joue"_L1, joue);
    out.member("volume"_L1, volume);
    out.member("pistesAudio"_L1, pistesAudio);
    out.member("pistesSousTitres"_L1, pistesSousTitres);
    out.member("audioActive"_L1, audioActive);
    out.member("sousTitreActif"_L1, sousTitreActif);
    out.endObject();
}

void RemoteTV::Etat::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("actif"_L1, actif);
    out.member("titre"_L1, titre);
    out.member("sousTitre"_L1, sousTitre);
    out.member("afficheURL"_L1, afficheURL);
    out.member("fondURL"_L1, fondURL);
    out.member("rangee"_L1, rangee);
    out.member("position"_L1, position);
    out.member("total"_L1, total);
    out.member("actionLecture"_L1, actionLecture);
    out.endObject();
}
