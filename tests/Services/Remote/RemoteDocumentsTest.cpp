/*
 * Checks how RemoteDownloads::build derives its state from torrents, and which JSON the remote
 * documents become. Torrents from a small builder go through build with a poster lookup; the
 * result is read as a struct, or written by JsonWriter and parsed back so that key names and types
 * are tested too. The last two tests skip build and serialise documents directly, empty and then
 * filled, to tell required keys from optional ones.
 */
#include "Services/Remote/JsonWriter.h"
#include "Services/Remote/RemoteDocuments.h"
#include "Services/Remote/RemoteDownloads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A parse error is reported with the raw bytes but does not stop the test: the caller gets an
// empty object, and its lookups fall back to their defaults.
template <typename T> QJsonObject parsed(const T& document)
{
    const QByteArray bytes = JsonWriter::document(document);
    QJsonParseError error;
    const QJsonDocument read = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << bytes.toStdString();
    return read.object();
}

// Only the names read are sorted, so expected lists must already be written in case-sensitive
// order.
QStringList keys(const QJsonObject& object)
{
    QStringList names = object.keys();
    names.sort();
    return names;
}

// Hash and name derive from the id: 7 gives hash-7 and Transfert 7, which a test below expects
// literally. Members not set here keep Torrent's defaults.
Torrent transfer(qint64 id, Torrent::Status status, qint64 down = 0, qint64 up = 0)
{
    Torrent torrent;
    torrent.id = id;
    torrent.hash = u"hash-%1"_s.arg(id);
    torrent.name = u"Transfert %1"_s.arg(id);
    torrent.status = status;
    torrent.downloadRate = down;
    torrent.uploadRate = up;
    return torrent;
}

const auto NoPoster = [](const QString&) -> std::optional<QString> { return std::nullopt; };

} // namespace

TEST(RemoteDownloadsTest, AnEmptyQueueKeepsItsFlagsAndZeroRates)
{
    for (const bool flag : { false, true }) {
        const QJsonObject etat = parsed(RemoteDownloads::build({}, flag, !flag, NoPoster));
        // Each fallback is the value not expected: a missing key reads as !flag here and as -1 for
        // the rates, so absence cannot pass for false or zero.
        EXPECT_EQ(etat.value("actif"_L1).toBool(!flag), flag);
        EXPECT_EQ(etat.value("liaisonCoupee"_L1).toBool(flag), !flag);
        EXPECT_EQ(etat.value("debitDescendant"_L1).toInteger(-1), 0);
        EXPECT_EQ(etat.value("debitMontant"_L1).toInteger(-1), 0);
        EXPECT_TRUE(etat.value("elements"_L1).isArray());
    }
}

TEST(RemoteDownloadsTest, RatesAreSummedOverEveryTransfer)
{
    const RemoteDownloads::Etat etat = RemoteDownloads::build({ transfer(1, Torrent::Status::Downloading, 1000, 10),
                                                                  transfer(2, Torrent::Status::Downloading, 2500, 0),
                                                                  transfer(3, Torrent::Status::Seeding, 0, 300) },
        true, false, NoPoster);
    // 1000 + 2500 + 0 down, and 10 + 0 + 300 up below: a seeding transfer counts like a
    // downloading one.
    EXPECT_EQ(etat.debitDescendant, 3500);
    EXPECT_EQ(etat.debitMontant, 310);
    ASSERT_EQ(etat.elements.size(), 3);
    EXPECT_EQ(etat.elements[2].id, 3);
}

TEST(RemoteDownloadsTest, EachStatusHasItsLabelAndSymbol)
{
    // CheckWait and Checking share label and symbol, whereas SeedWait and Seeding share only the
    // symbol.
    const struct
    {
        Torrent::Status status;
        QString etat;
        QString symbole;
    } cases[] = {
        { Torrent::Status::Stopped, u"En pause"_s, u"pause.circle"_s },
        { Torrent::Status::CheckWait, u"Vérification"_s, u"checkmark.circle.badge.questionmark"_s },
        { Torrent::Status::Checking, u"Vérification"_s, u"checkmark.circle.badge.questionmark"_s },
        { Torrent::Status::DownloadWait, u"En attente"_s, u"clock"_s },
        { Torrent::Status::Downloading, u"Téléchargement"_s, u"arrow.down.circle"_s },
        { Torrent::Status::SeedWait, u"Partage en attente"_s, u"arrow.up.circle"_s },
        { Torrent::Status::Seeding, u"Partage"_s, u"arrow.up.circle"_s },
    };
    for (const auto& c : cases) {
        const RemoteDownloads::Element element
            = RemoteDownloads::build({ transfer(1, c.status) }, true, false, NoPoster).elements.first();
        EXPECT_EQ(element.etat, c.etat);
        EXPECT_EQ(element.symbole, c.symbole);
    }
}

TEST(RemoteDownloadsTest, AnElementCopiesItsTransferAndAsksThePosterOnce)
{
    Torrent full = transfer(7, Torrent::Status::Downloading, 4096);
    full.percentDone = 0.25;
    // Beyond what 32 bits can hold, so a narrowed size would come back wrong.
    full.totalBytes = 8'000'000'000;
    full.downloadedBytes = 2'000'000'000;
    full.peersSending = 5;
    full.etaSeconds = -1;
    full.errorMessage = u"Disque plein"_s;
    QStringList asked;
    // Records each hash it is given, which shows how often and in what order build asks.
    const auto poster = [&asked](const QString& hash) -> std::optional<QString> {
        asked.append(hash);
        return hash == u"hash-7"_s ? std::optional(u"https://img/7.jpg"_s) : std::nullopt;
    };
    const QJsonObject root
        = parsed(RemoteDownloads::build({ full, transfer(8, Torrent::Status::Stopped) }, true, false, poster));
    EXPECT_EQ(asked, QStringList({ u"hash-7"_s, u"hash-8"_s }));
    const QJsonObject element = root.value("elements"_L1).toArray().at(0).toObject();
    EXPECT_EQ(element.value("id"_L1).toInteger(), 7);
    EXPECT_EQ(element.value("nom"_L1).toString(), u"Transfert 7"_s);
    EXPECT_EQ(element.value("avancement"_L1).toDouble(), 0.25);
    EXPECT_EQ(element.value("octetsTotal"_L1).toInteger(), 8'000'000'000);
    EXPECT_EQ(element.value("octetsRecus"_L1).toInteger(), 2'000'000'000);
    EXPECT_EQ(element.value("debit"_L1).toInteger(), 4096);
    EXPECT_EQ(element.value("pairs"_L1).toInteger(), 5);
    EXPECT_EQ(element.value("secondesRestantes"_L1).toInteger(), -1) << "passed on unchanged";
    EXPECT_EQ(element.value("erreur"_L1).toString(), u"Disque plein"_s);
    EXPECT_EQ(element.value("afficheURL"_L1).toString(), u"https://img/7.jpg"_s);
    // This transfer has no error set and no poster: both keys are left out, not written as null or
    // empty text.
    const QJsonObject bare = root.value("elements"_L1).toArray().at(1).toObject();
    EXPECT_FALSE(bare.contains("erreur"_L1));
    EXPECT_FALSE(bare.contains("afficheURL"_L1));
}

TEST(RemoteDocumentsTest, EmptyDocumentsKeepTheirRequiredKeysAndArrays)
{
    // The comparison is exact: a required key that vanishes fails, and so does an optional one
    // written while unset. Lists such as propositions keep their key with nothing in them.
    const struct
    {
        QJsonObject object;
        QStringList keys;
    } cases[] = {
        { parsed(RemoteDownloads::Reponse {}), { u"propositions"_s } },
        { parsed(RemoteDownloads::Proposition {}),
            { u"identifiant"_s, u"octets"_s, u"origine"_s, u"publique"_s, u"recommandee"_s, u"sources"_s,
                u"taille"_s, u"titre"_s } },
        { parsed(RemoteExtras::Charge {}), { u"avis"_s, u"similaires"_s } },
        { parsed(RemoteExtras::Avis {}), { u"auteur"_s, u"id"_s, u"texte"_s } },
        { parsed(RemoteExtras::Voisin {}), { u"id"_s, u"possede"_s, u"titre"_s } },
        { parsed(RemotePersonne::Fiche {}), { u"nom"_s, u"roles"_s } },
        { parsed(RemotePersonne::Role {}), { u"id"_s, u"possede"_s, u"serie"_s, u"titre"_s } },
        { parsed(RemoteDecouvrir::Entree {}),
            { u"definition"_s, u"francais"_s, u"id"_s, u"possede"_s, u"sources"_s, u"titre"_s } },
        { parsed(RemoteLecture::Etat {}),
            { u"actif"_s, u"duree"_s, u"joue"_s, u"pistesAudio"_s, u"pistesSousTitres"_s, u"position"_s,
                u"titre"_s, u"volume"_s } },
        { parsed(RemoteTV::Etat {}), { u"actif"_s, u"position"_s, u"total"_s } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys(c.object), c.keys);
}

TEST(RemoteDocumentsTest, FilledDocumentsWriteEveryOptionalMember)
{
    // Values go in by position, so they must follow the struct's order: the third is read back as
    // sousTitre, the last as sousTitreActif. An empty document has neither key.
    const RemoteLecture::Etat lecture { true, u"Film"_s, u"S01E02"_s, u"https://img/p"_s, 12.5, 3600, true, 80,
        { { u"1"_s, u"Français"_s } }, {}, u"1"_s, u"3"_s };
    const QJsonObject read = parsed(lecture);
    EXPECT_EQ(read.value("sousTitre"_L1).toString(), u"S01E02"_s);
    EXPECT_EQ(read.value("pistesAudio"_L1).toArray().first().toObject().value("nom"_L1).toString(), u"Français"_s);
    EXPECT_EQ(read.value("sousTitreActif"_L1).toString(), u"3"_s);

    const RemoteTV::Etat tv { true, u"Titre"_s, u"2020 · Drame"_s, u"p"_s, u"f"_s, u"Films"_s, 3, 12, u"Lire"_s };
    // Nine values give nine keys: the three that an empty state keeps, plus six that appear once
    // set.
    EXPECT_EQ(keys(parsed(tv)).size(), 9);
    const RemoteExtras::Avis avis { u"a1"_s, u"Auteur"_s, u"Texte"_s, 8.0 };
    EXPECT_EQ(parsed(avis).value("note"_L1).toDouble(), 8.0);
    // The role's two flags differ, so a serie read as true can only come from the first.
    const RemotePersonne::Fiche fiche { u"Nom"_s, u"Bio"_s, u"https://img/n"_s,
        { { 5, u"Rôle"_s, u"Perso"_s, 1999, u"a"_s, true, false } } };
    EXPECT_EQ(parsed(fiche).value("roles"_L1).toArray().first().toObject().value("serie"_L1).toBool(), true);
}
