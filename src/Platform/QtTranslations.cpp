/*
 * Loads Qt's translation catalogues in French and installs them on the application, one translator
 * per catalogue. A failed catalogue does not stop the others.
 */
#include "Platform/QtTranslations.h"

#include "Platform/LogCategories.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTranslations {

int install(QCoreApplication& app, const QStringList& catalogues, const QString& folder)
{
    int installed = 0;
    for (const QString& catalogue : catalogues) {
        // The application is the parent and deletes the installed translators; one that fails is
        // deleted below at once.
        auto* translator = new QTranslator(&app);
        // The interface is French whatever the system's language.
        if (translator->load(QLocale(QLocale::French), catalogue, QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator)) {
            ++installed;
            continue;
        }
        qCWarning(lcShell) << "Traductions de Qt introuvables :" << catalogue << "dans" << folder;
        delete translator;
    }
    return installed;
}

int installStock(QCoreApplication& app)
{
    // Sets the locale that default-constructed QLocale objects use from then on, so call this
    // before the interface is built.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    return install(app, { QStringLiteral("qtbase"), QStringLiteral("qtdeclarative") },
        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace QtTranslations
