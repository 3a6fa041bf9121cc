/*
 * Decides when shared downloads start, when their progress is written and how invitations are
 * answered, and words the French texts that go with it. The functions keep no changing state: the
 * current time, the network place and the trackers come in as arguments, so the same input gives
 * the same decision. Links are reduced to their BitTorrent hash through MagnetLink, both to
 * rebuild a shareable link and to compare rows. Notices are only built here; showing them is left
 * to the caller.
 */
#include "Services/Download/SharedDownloadRule.h"

#include "Models/FrenchText.h"
#include "Services/Download/MagnetLink.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace SharedDownloadRule {

const QStringList& liveStates()
{
    static const QStringList states { u"pending"_s, u"accepted"_s, u"running"_s };
    return states;
}

bool isDue(const QDateTime& startsAt, const QDateTime& now)
{
    // Positive once the start has passed. For a start at 21:00:00, 20:59:59 gives -1000 and is not
    // due, 21:00:00 gives 0 and is due, and 09:00:00 twelve hours later gives 43,200,000, the last
    // due millisecond.
    const std::chrono::milliseconds late { startsAt.msecsTo(now) };
    return late.count() >= 0 && late <= LaunchWindow;
}

bool shouldPublish(
    std::optional<double> published, const std::optional<QDateTime>& publishedAt, double current, const QDateTime& now)
{
    // The stored value comes from the backend, so it is brought into 0 to 1 first. A NaN kept as
    // it is would make the final comparison false each time and block publication for good.
    const double previous = published && std::isfinite(*published) ? std::clamp(*published, 0.0, 1.0) : 0.0;
    const bool recent = publishedAt && publishedAt->secsTo(now) < Republish.count();
    // Skipping takes all three: an earlier publication, a small change and a recent date. From
    // 0.500, a move to 0.503 waits after 60 s but passes after 120 s, while 0.510 passes at once.
    if (publishedAt && std::abs(current - previous) < PublishStep && recent)
        return false;
    // Applies even to an old publication: with 0.50 stored, 0.48 is refused however long ago that
    // was, and 0.495 is still accepted.
    return current >= previous - Setback;
}

AutoAnswer autoAnswer(bool trusted, const NetworkPlace& place, const QStringList& usualGateways)
{
    using Kind = AutoAnswer::Kind;
    // Trust comes first, so an untrusted host's invitation is left to the user whatever the
    // network. The refusals that follow go before the single accept at the end.
    if (!trusted)
        return { Kind::ask, {} };
    // Tested before the gateway, so a phone's shared connection holds the invitation back even if
    // its gateway is among the usual ones.
    if (place.isPhoneTether)
        return { Kind::holdBack, u"Partage de connexion : Vimbo attend votre accord."_s };
    if (!place.gateway)
        return { Kind::holdBack, u"Réseau inconnu : Vimbo attend votre accord."_s };
    if (!usualGateways.contains(*place.gateway))
        return { Kind::holdBack, u"Vous n'êtes pas sur un de vos réseaux habituels."_s };
    return { Kind::accept, {} };
}

Result<QString, Refusal> shareableLink(const QString& link, const QString& title, const QStringList& trackers)
{
    const std::optional<QString> hash = MagnetLink::bittorrentHash(link.trimmed());
    if (!hash || !MagnetLink::empreinteValide(*hash))
        return Refusal { u"Seules les releases à lien magnet se téléchargent à deux : choisissez‑en une autre."_s };
    // Only the hash survives from the given link; its own name and trackers are dropped in favour
    // of the arguments.
    return MagnetLink::composer(*hash, title, trackers);
}

namespace {

/// The hint with which the backend told one of its caps; empty for any other failure.
QString capHint(const AccountError& error)
{
    if (error.kind != AccountError::Kind::server)
        return {};
    // A message that is not a JSON object gives an empty document, then an empty hint, so callers
    // fall back to the error's own description.
    return QJsonDocument::fromJson(error.message.toUtf8()).object().value(u"hint").toString();
}

} // namespace

// The backend's caps answer with their own hints; their words stay in the log.
QString proposalRefusal(const AccountError& error, const QString& handle)
{
    const QString hint = capHint(error);
    if (hint == u"vimbo_pending_limit"_s) {
        return u"@%1 n'a pas encore répondu à vos %2 dernières propositions : attendez sa réponse avant d'en "
               u"envoyer une autre."_s.arg(handle)
                   .arg(PendingLimit);
    }
    if (hint == u"vimbo_agreed_limit"_s) {
        return u"@%1 et vous avez déjà %2 téléchargements à deux en cours : il faut en quitter un avant d'en "
               u"proposer un autre."_s.arg(handle)
                   .arg(AgreedLimit);
    }
    return error.description();
}

QString answerRefusal(const AccountError& error)
{
    if (capHint(error) != u"vimbo_agreed_limit"_s)
        return error.description();
    return u"Cet ami et vous avez déjà %1 téléchargements à deux en cours : il faut en quitter un avant d'en "
           u"accepter un autre."_s.arg(AgreedLimit);
}

QString friendsUnread(const QString& reason)
{
    // The trim removes the space left at the end when the reason is empty.
    return u"La liste de vos amis n'a pas pu être lue : les téléchargements à deux attendent qu'elle le soit. %1"_s
        .arg(reason)
        .trimmed();
}

QSet<QString> hashes(const QList<SharedDownload>& rows)
{
    QSet<QString> found;
    for (const SharedDownload& row : rows) {
        // Two rows with the same hash count once.
        if (const std::optional<QString> hash = MagnetLink::bittorrentHash(row.magnet))
            found.insert(*hash);
    }
    return found;
}

QList<SharedDownload> byStart(QList<SharedDownload> rows)
{
    // Stable, so rows due at the same moment do not swap places from one call to the next.
    std::stable_sort(rows.begin(), rows.end(),
        [](const SharedDownload& a, const SharedDownload& b) { return a.startsAt < b.startsAt; });
    return rows;
}

QString heure(const QDateTime& time)
{
    // The quoted h is a literal letter; unquoted, it would be read as an hour field. Five past
    // nine gives "09h05".
    return QLocale(QLocale::French, QLocale::France).toString(time.toLocalTime().time(), u"HH'h'mm"_s);
}

Notice accepted(const SharedDownload& row, const std::optional<QString>& guestHandle, const QDateTime& now)
{
    // A start already past gives a negative number and is also announced as starting now; 30 s
    // ahead still is, 31 s ahead shows the hour.
    const QString moment = now.secsTo(row.startsAt) <= StartsNow.count()
        ? u"Le téléchargement démarre."_s
        : u"Départ à "_s + heure(row.startsAt) + u"."_s;
    return Notice { guestHandle ? u"@"_s + *guestHandle + u" a accepté"_s : u"Proposition acceptée"_s,
        FrenchText::quoted(row.title) + u" — "_s + moment };
}

Notice acceptedForYou(const SharedDownload& row, const QString& hostHandle)
{
    return Notice { u"Téléchargement simultané accepté"_s,
        FrenchText::quoted(row.title) + u" avec @"_s + hostHandle + u"."_s };
}

Notice proposed(const SharedDownload& row, const std::optional<QString>& hostHandle)
{
    // Without a known handle the "par @" part is left out whole, so the sentence still reads
    // properly.
    return Notice { u"Téléchargement simultané proposé"_s,
        FrenchText::quoted(row.title) + (hostHandle ? u" par @"_s + *hostHandle : QString())
            + u" — ouvrez Vimbo pour répondre."_s };
}

Notice launched(const SharedDownload& row)
{
    return Notice { u"Téléchargement à deux lancé"_s, FrenchText::quoted(row.title) + u" démarre."_s };
}

} // namespace SharedDownloadRule
