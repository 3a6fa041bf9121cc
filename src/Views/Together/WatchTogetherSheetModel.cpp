/*
 * Backs a title page's sheet, from which a session is opened on that title or joined by code, and
 * which then describes whatever session runs. The page sets the media ID, and the title is looked
 * up in the library from it; the typed code is kept raw and handed on as it is. What depends on
 * the session or the code refreshes through `changed`, the title through mediaIDChanged.
 */
#include "WatchTogetherSheetModel.h"

#include "Services/Account/WatchTogetherService.h"
#include "Store/LibraryStore.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

WatchTogetherSheetModel::WatchTogetherSheetModel(QObject* parent)
    : WatchScreenModel(parent)
{
}

void WatchTogetherSheetModel::setMediaID(const QString& mediaID)
{
    if (mediaID == m_mediaID)
        return;
    m_mediaID = mediaID;
    emit mediaIDChanged();
}

QString WatchTogetherSheetModel::title() const
{
    const LibraryStore* store = services().store;
    const std::optional<LibraryItem> item = store ? store->item(m_mediaID) : std::nullopt;
    // Empty while the store is absent or doesn't know the ID.
    return item ? item->media.title : QString();
}

void WatchTogetherSheetModel::setEnteredCode(const QString& code)
{
    if (code == m_enteredCode)
        return;
    m_enteredCode = code;
    // Covers canJoin along with the code itself, as both are notified by this signal.
    emit changed();
}

bool WatchTogetherSheetModel::canJoin() const
{
    // Spaces and tabs around the code do not count; line breaks do.
    QStringView code(m_enteredCode);
    // Narrows a view, so the stored code keeps its blanks and join() still sends it as typed. The
    // empty test must come first, since front() and back() need a character. " AB1 " leaves 3
    // characters and can't join; " AB12 " leaves 4 and can.
    while (!code.isEmpty() && (code.front() == u' ' || code.front() == u'\t'))
        code = code.sliced(1);
    while (!code.isEmpty() && (code.back() == u' ' || code.back() == u'\t'))
        code.chop(1);
    return !isWorking() && WatchScreen::graphemeCount(code) >= ShortestCode;
}

QString WatchTogetherSheetModel::leadLine() const
{
    return u"Séance de "_s + (watch() ? watch()->hostName() : u"votre invitant"_s);
}

QStringList WatchTogetherSheetModel::participants() const
{
    return participantNames();
}

QString WatchTogetherSheetModel::nobodyText() const
{
    return isHost() ? u"Personne n'a encore rejoint."_s : u"Lecture alignée sur l'hôte."_s;
}

QString WatchTogetherSheetModel::leaveLabel() const
{
    return isHost() ? u"Mettre fin à la séance"_s : u"Quitter la séance"_s;
}

QString WatchTogetherSheetModel::entryLabel() const
{
    // Any running session counts, even one on another title than this sheet's.
    return hasSession() ? u"Séance en cours"_s : u"Regarder à deux"_s;
}

QString WatchTogetherSheetModel::entrySymbol() const
{
    return hasSession() ? u"person.2.fill"_s : u"person.2"_s;
}

void WatchTogetherSheetModel::host()
{
    hostTitle(m_mediaID);
}

void WatchTogetherSheetModel::join()
{
    if (watch())
        (void)watch()->join(m_enteredCode);
}

void WatchTogetherSheetModel::copyCode() const
{
    // Outside a session the clipboard is left alone rather than overwritten with an empty code.
    if (hasSession())
        QGuiApplication::clipboard()->setText(sessionCode());
}
