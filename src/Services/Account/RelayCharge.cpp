/*
 * Turns one reading of the download queue into the row that is published: of() condenses the
 * queue, RelayCharge adds the account, device and date, and the toJson methods nest from row to
 * payload to element. empreinte() reduces the same summary to a short text, so two passes can be
 * compared without their JSON.
 */
#include "Services/Account/RelayCharge.h"

#include "Services/Account/BackendDate.h"

#include <QJsonArray>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

QJsonObject RelayElement::toJson() const
{
    return { { u"id"_s, id }, { u"nom"_s, nom }, { u"avancement"_s, avancement }, { u"octetsTotal"_s, octetsTotal },
        { u"octetsRecus"_s, octetsRecus }, { u"debit"_s, debit }, { u"secondesRestantes"_s, secondesRestantes },
        { u"enPause"_s, enPause } };
}

RelayContenu RelayContenu::of(const RelayedQueue& queue)
{
    RelayContenu contenu;
    contenu.actif = queue.actif;
    contenu.disqueMuet = queue.disqueMuet;
    // An untested port holds no value, which does not equal false, so it is not reported as
    // closed.
    contenu.portFerme = queue.portJoignable == false;
    for (const Torrent& torrent : queue.torrents) {
        // Added before the finished transfers are skipped, because they still upload.
        contenu.debitMontant += torrent.uploadRate;
        if (torrent.percentDone >= 1.0)
            continue;
        contenu.debitDescendant += torrent.downloadRate;
        contenu.elements.append(RelayElement { torrent.id, torrent.name, torrent.percentDone, torrent.totalBytes,
            torrent.downloadedBytes, torrent.downloadRate, torrent.etaSeconds,
            torrent.status == Torrent::Status::Stopped });
    }
    return contenu;
}

QString RelayContenu::empreinte() const
{
    QStringList parts;
    parts.reserve(elements.size());
    for (const RelayElement& element : elements) {
        // Progress is truncated, not rounded: id 7 at 0.4567 and 1200 bytes per second gives
        // "7:456:1200", and 0.4569 gives the same text.
        const auto thousandths = static_cast<qint64>(std::trunc(element.avancement * 1000));
        parts.append(u"%1:%2:%3"_s.arg(element.id).arg(thousandths).arg(element.debit));
    }
    const auto flag = [](bool value) { return value ? u"true"_s : u"false"_s; };
    // With no unfinished transfer the joined part is empty, and the text is "|false|false" when
    // both flags are down.
    return parts.join(u'|') + u'|' + flag(disqueMuet) + u'|' + flag(portFerme);
}

QJsonObject RelayContenu::toJson() const
{
    QJsonArray listed;
    for (const RelayElement& element : elements)
        listed.append(element.toJson());
    return { { u"actif"_s, actif }, { u"debitDescendant"_s, debitDescendant }, { u"debitMontant"_s, debitMontant },
        { u"elements"_s, listed }, { u"disqueMuet"_s, disqueMuet }, { u"portFerme"_s, portFerme } };
}

QJsonObject RelayCharge::toJson() const
{
    return { { u"user_id"_s, userID }, { u"payload"_s, payload.toJson() }, { u"device_name"_s, deviceName },
        { u"updated_at"_s, BackendDate::text(updatedAt) } };
}
