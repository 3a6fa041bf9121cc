/*
 * Plain values that hold an answer until it is written as JSON, with no logic beyond their write
 * methods. Larger documents are built from lists of smaller ones: Charge holds Avis and Voisin,
 * Fiche holds Role, and the player's Etat holds Piste. An optional field keeps an absent value
 * apart from a zero or an empty text. The namespaces keep the player's Etat and the TV mode's Etat
 * apart.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>

// A declaration is enough here, since the writer appears only as a reference parameter.
class JsonWriter;

// The phone's smaller documents: a title's reviews and neighbours, a person's sheet, the
// downloadable catalogue, the player and the TV mode. Their handlers fill every field.

namespace RemoteExtras {

struct Avis
{
    QString id;
    QString auteur;
    QString texte;
    std::optional<double> note;

    void write(JsonWriter& out) const;
};

// Serves both as a similar title inside Charge and as an entry of the suggestion pages in
// RemoteBrowsing, so a change to it reaches both.
struct Voisin
{
    qint64 id = 0;
    QString titre;
    std::optional<qint64> annee;
    std::optional<QString> afficheURL;
    std::optional<double> note;
    std::optional<QString> resume;
    bool possede = false;

    void write(JsonWriter& out) const;
};

struct Charge
{
    QList<Avis> avis;
    QList<Voisin> similaires;

    void write(JsonWriter& out) const;
};

} // namespace RemoteExtras

namespace RemotePersonne {

struct Role
{
    qint64 id = 0;
    QString titre;
    std::optional<QString> personnage;
    std::optional<qint64> annee;
    std::optional<QString> afficheURL;
    bool serie = false;
    bool possede = false;

    void write(JsonWriter& out) const;
};

struct Fiche
{
    QString nom;
    std::optional<QString> biographie;
    std::optional<QString> photoURL;
    QList<Role> roles;

    void write(JsonWriter& out) const;
};

} // namespace RemotePersonne

namespace RemoteDecouvrir {

struct Entree
{
    qint64 id = 0;
    QString titre;
    std::optional<qint64> annee;
    std::optional<QString> afficheURL;
    std::optional<double> note;
    std::optional<QString> resume;
    bool possede = false;
    qint64 sources = 0;
    qint64 definition = 0;
    bool francais = false;

    void write(JsonWriter& out) const;
};

} // namespace RemoteDecouvrir

namespace RemoteLecture {

struct Piste
{
    QString id;
    QString nom;

    void write(JsonWriter& out) const;
};

// Before being filled it reads as inactive, with no tracks and zero times. The title is a plain
// text here, so having none is an empty string, whereas RemoteTV::Etat can leave its title absent.
struct Etat
{
    bool actif = false;
    QString titre;
    std::optional<QString> sousTitre;
    std::optional<QString> afficheURL;
    double position = 0;
    double duree = 0;
    bool joue = false;
    qint64 volume = 0;
    QList<Piste> pistesAudio;
    QList<Piste> pistesSousTitres;
    std::optional<QString> audioActive;
    std::optional<QString> sousTitreActif;

    void write(JsonWriter& out) const;
};

} // namespace RemoteLecture

namespace RemoteTV {

struct Etat
{
    bool actif = false;
    std::optional<QString> titre;
    std::optional<QString> sousTitre;
    std::optional<QString> afficheURL;
    std::optional<QString> fondURL;
    std::optional<QString> rangee;
    qint64 position = 0;
    qint64 total = 0;
    std::optional<QString> actionLecture;

    void write(JsonWriter& out) const;
};

} // namespace RemoteTV
