/*
 * Holds the stateless rules the watch-together models share: which situation to show, what stands
 * in for a blank name or title, and how long a code is.
 */
#include "WatchScreen.h"

#include "Services/Account/AccountService.h"
#include "Services/Account/WatchTogetherService.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace WatchScreen {

Situation situationOf(const AccountService* account, const WatchTogetherService* watch)
{
    // Tested first, so a session still held doesn't show once signed out; a null account counts as
    // signed out.
    if (!account || !account->isSignedIn())
        return Situation::SignedOut;
    return watch && watch->session() ? Situation::InSession : Situation::Choosing;
}

QString sessionTitle(const QString& title)
{
    return title.trimmed().isEmpty() ? u"Séance en cours"_s : title;
}

QString participantName(const QString& name)
{
    return name.trimmed().isEmpty() ? u"Invité"_s : name;
}

qsizetype graphemeCount(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    // Each positive position ends one character, and -1 ends the loop: "e" with a combining
    // accent, then "a", gives 2, 3, -1 and counts 2.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace WatchScreen
