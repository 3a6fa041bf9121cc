#pragma once

#include "Services/Download/Torrent.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class JsonWriter;

/// The download queue and the release proposals, as the phone shows them.
namespace RemoteDownloads {

struct Element
{
    qint64 id = 0;
    QString nom;
    QString etat;
    QString symbole;
    double avancement = 0;
    qint64 octetsTotal = 0;
    qint64 octetsRecus = 0;
    qint64 debit = 0;
    qint64 pairs = 0;
    qint64 secondesRestantes = 0;
    std::optional<QString> erreur;
    std::optional<QString> afficheURL;

    void write(JsonWriter& out) const;
};

struct Etat
{
    bool actif = false;
    bool liaisonCoupee = false;
    qint64 debitDescendant = 0;
    qint64 debitMontant = 0;
    QList<Element> elements;

    void write(JsonWriter& out) const;
};

struct Proposition
{
    QString identifiant;
    QString titre;
    QString taille;
    qint64 octets = 0;
    qint64 sources = 0;
    QString origine;
    bool publique = false;
    bool recommandee = false;

    void write(JsonWriter& out) const;
};

struct Reponse
{
    QList<Proposition> propositions;
    std::optional<QString> erreur;

    void write(JsonWriter& out) const;
};

/// The French label and the symbol name of a transfer's status.
struct StatusLabel
{
    QString etat;
    QString symbole;
};
[[nodiscard]] StatusLabel labelOf(Torrent::Status status);

/// The queue for `torrents`, in their order; `affiche` gives a transfer's poster address from its
/// info hash, asked once per transfer.
[[nodiscard]] Etat build(const QList<Torrent>& torrents, bool actif, bool liaisonCoupee,
    const std::function<std::optional<QString>(const QString& hash)>& affiche);

} // namespace RemoteDownloads
