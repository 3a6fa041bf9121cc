#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

class AccountService;
class WatchTogetherService;

/// What the watch-together page, sheet and bar share: the situation they show and the texts they
/// give a session's title and its participants.
namespace WatchScreen {
Q_NAMESPACE
QML_ELEMENT

enum class Situation { SignedOut, Choosing, InSession };
Q_ENUM_NS(Situation)

/// Signed out whatever the session; else in session while the service holds one.
[[nodiscard]] Situation situationOf(const AccountService* account, const WatchTogetherService* watch);
/// The session's title, or "Séance en cours" when it has none.
[[nodiscard]] QString sessionTitle(const QString& title);
/// A participant's name, or "Invité" when it is empty.
[[nodiscard]] QString participantName(const QString& name);
/// User-perceived characters, so that an accented letter typed decomposed counts once.
[[nodiscard]] qsizetype graphemeCount(QStringView text);

} // namespace WatchScreen
