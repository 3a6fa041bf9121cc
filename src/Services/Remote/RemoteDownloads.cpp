#include "Services/Remote/RemoteDownloads.h"

#include "Services/Remote/JsonWriter.h"

using namespace Qt::StringLiterals;

namespace RemoteDownloads {

StatusLabel labelOf(Torrent::Status status)
{
    switch (status) {
    case Torrent::Status::Stopped:
        return { u"En pause"_s, u"pause.circle"_s };
    case Torrent::Status::CheckWait:
    case Torrent::Status::Checking:
        return { u"Vérification"_s, u"checkmark.circle.badge.questionmark"_s };
    case Torrent::Status::DownloadWait:
        return { u"En attente"_s, u"clock"_s };
    case Torrent::Status::Downloading:
        return { u"Téléchargement"_s, u"arrow.down.circle"_s };
    case Torrent::Status::SeedWait:
        return { u"Partage en attente"_s, u"arrow.up.circle"_s };
    case Torrent::Status::Seeding:
        return { u"Partage"_s, u"arrow.up.circle"_s };
    }
    return { u"En pause"_s, u"pause.circle"_s };
}

Etat build(const QList<Torrent>& torrents, bool actif, bool liaisonCoupee,
    const std::function<std::optional<QString>(const QString&)>& affiche)
{
    Etat etat { actif, liaisonCoupee, 0, 0, {} };
    etat.elements.reserve(torrents.size());
    for (const Torrent& torrent : torrents) {
        etat.debitDescendant += torrent.downloadRate;
        etat.debitMontant += torrent.uploadRate;
        const StatusLabel label = labelOf(torrent.status);
        etat.elements.append(Element { torrent.id, torrent.name, label.etat, label.symbole, torrent.percentDone,
            torrent.totalBytes, torrent.downloadedBytes, torrent.downloadRate, torrent.peersSending,
            torrent.etaSeconds, torrent.errorMessage, affiche(torrent.hash) });
    }
    return etat;
}

void Element::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("id"_L1, id);
    out.member("nom"_L1, nom);
    out.member("etat"_L1, etat);
    out.member("symbole"_L1, symbole);
    out.member("avancement"_L1, avancement);
    out.member("octetsTotal"_L1, octetsTotal);
    out.member("octetsRecus"_L1, octetsRecus);
    out.member("debit"_L1, debit);
    out.member("pairs"_L1, pairs);
    out.member("secondesRestantes"_L1, secondesRestantes);
    out.member("erreur"_L1, erreur);
    out.member("afficheURL"_L1, afficheURL);
    out.endObject();
}

void Etat::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("actif"_L1, actif);
    out.member("liaisonCoupee"_L1, liaisonCoupee);
    out.member("debitDescendant"_L1, debitDescendant);
    out.member("debitMontant"_L1, debitMontant);
    out.member("elements"_L1, elements);
    out.endObject();
}

void Proposition::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("identifiant"_L1, identifiant);
    out.member("titre"_L1, titre);
    out.member("taille"_L1, taille);
    out.member("octets"_L1, octets);
    out.member("sources"_L1, sources);
    out.member("origine"_L1, origine);
    out.member("publique"_L1, publique);
    out.member("recommandee"_L1, recommandee);
    out.endObject();
}

void Reponse::write(JsonWriter& out) const
{
    out.beginObject();
    out.member("propositions"_L1, propositions);
    out.member("erreur"_L1, erreur);
    out.endObject();
}

} // namespace RemoteDownloads
