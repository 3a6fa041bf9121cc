/*
 * Puts the running session into French texts for a card, plays or requests its title, and copies
 * its invitation. The texts are worked out on each read from the watch service and the library, so
 * the inherited signal `changed` is what keeps them current. The one thing stored here is the code
 * for which the invitation was copied.
 */
#include "SeanceCard.h"

#include "App/AppState.h"
#include "App/WatchGuestStart.h"
#include "Services/Account/WatchTogetherService.h"
#include "Services/Playback/NativePlayer.h" // the coordinator keeps a QPointer to it
#include "Services/Playback/PlayFromLibrary.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Store/LibraryStore.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

SeanceCard::SeanceCard(QObject* parent)
    : WatchScreenModel(parent)
{
}

void SeanceCard::servicesSet()
{
    // hasLocalCopy() depends on the library as well as on the session, so a copy that arrives or
    // goes during the session has to raise `changed` too.
    if (LibraryStore* store = services().store)
        connect(store, &LibraryStore::itemsChanged, this, &WatchScreenModel::changed);
}

QString SeanceCard::title() const
{
    return WatchScreen::sessionTitle(watch() ? watch()->title() : QString());
}

QString SeanceCard::posterURL() const
{
    // hasSession() covers both null checks, the service and its session, before they are
    // dereferenced.
    return hasSession() ? watch()->session()->posterURL.value_or(QString()) : QString();
}

QString SeanceCard::roleLine() const
{
    if (isHost())
        return u"Vous menez la séance."_s;
    return u"Vous suivez "_s + (watch() ? watch()->hostName() : u"votre invitant"_s) + u"."_s;
}

QString SeanceCard::present() const
{
    return participantNames().join(u", "_s);
}

QString SeanceCard::nobodyText() const
{
    return isHost() ? u"Personne n'a encore rejoint."_s : u"Votre lecture se cale sur celle de l'hôte."_s;
}

bool SeanceCard::hasLocalCopy() const
{
    return hasSession() && services().store && localCopy(*watch()->session(), services().store->items());
}

QString SeanceCard::leaveLabel() const
{
    return isHost() ? u"Mettre fin à la séance"_s : u"Quitter"_s;
}

void SeanceCard::playOrDownload()
{
    const LibraryActions::Services& given = services();
    if (!hasSession() || !given.store)
        return;
    // Copied by value, so the steps below don't depend on the service still holding its session.
    const WatchSession session = *watch()->session();
    if (const std::optional<LibraryItem> copy = localCopy(session, given.store->items())) {
        // A copy without a playback coordinator does nothing; it doesn't fall through to the
        // download request.
        if (given.playback)
            playFromLibrary(*given.store, *given.playback, *copy);
    } else if (given.appState) {
        askForDownload(session, *given.appState);
    }
}

void SeanceCard::copyInvitation()
{
    const std::optional<QString> invitation = watch() ? watch()->invitation() : std::nullopt;
    // Without an invitation the clipboard keeps what it held and `copied` doesn't change.
    if (!invitation)
        return;
    QGuiApplication::clipboard()->setText(*invitation);
    // Keeping the code rather than a flag lets copied() lapse by itself: copied for "AB12CD", it
    // reads false once the session code is "EF34GH".
    m_copiedFor = sessionCode();
    emit changed();
}
