#pragma once

#include <QStringList>

class QCoreApplication;

/// Qt's own French texts and dates, so that the stock controls and dialogs Qt draws itself (a button
/// box's "Annuler", the folder dialog shown without a desktop portal, its files' dates) speak the
/// program's language.
namespace QtTranslations {

/// Installs the French catalogues of `catalogues` ("qtbase", "qtdeclarative") from `folder` on
/// `app`, which owns them; a catalogue that is missing is logged and left out. Returns how many were
/// installed.
int install(QCoreApplication& app, const QStringList& catalogues, const QString& folder);

/// qtbase and qtdeclarative from Qt's translations folder, and French as the default locale, which
/// Qt's dialogs write their dates with.
int installStock(QCoreApplication& app);

} // namespace QtTranslations
