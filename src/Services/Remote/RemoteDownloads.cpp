/*
 * Turns the list of transfers into the queue document in a single pass: build adds up the rates
 * while it converts each Torrent into an Element, and labelOf supplies the wording and symbol. The
 * two flags are copied through and filter nothing, so an inactive queue still lists the torrents
 * it is given. For Proposition and Reponse there is only the JSON form.
 */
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
    // Waiting to seed and seeding share one symbol; only the text tells them apart.
    case Torrent::Status::SeedWait:
        return { u"Partage en attente"_s, u"arrow.up.circle"_s };
    case Torrent::Status::Seeding:
        return { u"Partage"_s, u"arrow.up.circle"_s };
    }
    // Reached when the value matches no case, which a C++ enum allows; it then reads as stopped.
    // With no default label in the switch, a compiler can still warn about a status left out.
    return { u"En pause"_s, u"pause.circle"_s };
}

Etat build(const QList<Torrent>& torrents, bool actif, bool liaisonCoupee,
    const std::function<std::optional<QString>(const QString&)>& affiche)
{
    Etat etat { actif, liaisonCoupee, 0, 0, {} };
    etat.elements.reserve(torrents.size());
    for (const Torrent& torrent : torrents) {
        // Two transfers receiving 300 and 200 give a total of 500. An empty list leaves both
        // totals at 0.
        etat.debitDescendant += torrent.downloadRate;
        etat.debitMontant += torrent.uploadRate;
        const StatusLabel label = labelOf(torrent.status);
        // Filled by position: the values from totalBytes to etaSeconds land in five neighbouring
        // integers, where a swap would still compile. An element carries only its download rate;
        // uploads show only in the queue's total.
        etat.elements.append(Element { torrent.id, torrent.name, label.etat, label.symbole, torrent.percentDone,
            torrent.totalBytes, torrent.downloadedBytes, torrent.downloadRate, torrent.peersSending,
            torrent.etaSeconds, torrent.errorMessage, affiche(torrent.hash) });
    }
    return etat;
}

void Element::write(JsonWriter& out) const
{
    out.object("id"_L1, id, "nom"_L1, nom, "etat"_L1, etat, "symbole"_L1, symbole, "avancement"_L1, avancement,
        "octetsTotal"_L1, octetsTotal, "octetsRecus"_L1, octetsRecus, "debit"_L1, debit, "pairs"_L1, pairs,
        "secondesRestantes"_L1, secondesRestantes, "erreur"_L1, erreur, "afficheURL"_L1, afficheURL);
}

void Etat::write(JsonWriter& out) const
{
    out.object("actif"_L1, actif, "liaisonCoupee"_L1, liaisonCoupee, "debitDescendant"_L1, debitDescendant,
        "debitMontant"_L1, debitMontant, "elements"_L1, elements);
}

void Proposition::write(JsonWriter& out) const
{
    out.object("identifiant"_L1, identifiant, "titre"_L1, titre, "taille"_L1, taille, "octets"_L1, octets,
        "sources"_L1, sources, "origine"_L1, origine, "publique"_L1, publique, "recommandee"_L1, recommandee);
}

void Reponse::write(JsonWriter& out) const
{
    out.object("propositions"_L1, propositions, "erreur"_L1, erreur);
}

} // namespace RemoteDownloads
