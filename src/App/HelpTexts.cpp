/*
 * Composes the French texts of the About panel and of the problem report. Version, label and build
 * date are asked of AppVersion at each call rather than kept here. The report is built in steps:
 * the system description goes into the body, and the body into the mail link.
 */
#include "App/HelpTexts.h"

#include "App/AppVersion.h"

#include <QStringList>
#include <QSysInfo>
#include <QUrlQuery>

namespace HelpTexts {

QString aboutHeadline()
{
    return QStringLiteral("Vimbo, la médiathèque de vos films et de vos séries.");
}

QString aboutCredits()
{
    // Each empty string becomes a blank line once joined. The three values go to a single arg
    // call, so a "%1" inside one of them would not be replaced in turn.
    return QStringList {
        QStringLiteral("Version %1 — %2 · compilée le %3")
            .arg(AppVersion::number(), AppVersion::betaLabel(), AppVersion::buildDateText()),
        QString(),
        QStringLiteral("S'appuie sur transmission-daemon (GPL v2) et libVLC (LGPL)."),
        QStringLiteral("Fiches, affiches et résumés fournis par TMDB."),
        QStringLiteral("Notes IMDb et Rotten Tomatoes fournies par OMDb."),
        QString(),
        QStringLiteral("Vimbo n'est affilié à aucun de ces services."),
    }
        .join(QLatin1Char('\n'));
}

QString aboutCopyright()
{
    return QStringLiteral("© Vimbo. Tous droits réservés.");
}

QString systemDescription()
{
    return QStringLiteral("%1, noyau Linux %2").arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion());
}

QString problemReportBody(const QString& system)
{
    return QStringList {
        QStringLiteral("Bonjour,"),
        QString(),
        QStringLiteral("(décrivez ce qui s'est passé)"),
        QString(),
        QStringLiteral("---"),
        QStringLiteral("Vimbo %1 — %2").arg(AppVersion::number(), AppVersion::betaLabel()),
        system,
    }
        .join(QLatin1Char('\n'));
}

QUrl problemReport(const QString& body)
{
    QUrl url(QStringLiteral("mailto:") + QLatin1String(SupportAddress));
    QUrlQuery query;
    // Fully encoded, so that "&", "+" or "#" typed in a value never cut the query.
    const auto encoded = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    query.addQueryItem(
        QStringLiteral("subject"), encoded(QStringLiteral("Vimbo %1 — retour").arg(AppVersion::betaLabel())));
    // A space of the body becomes %20 and a line feed %0A. Accented letters become the escapes of
    // their UTF-8 bytes, which leaves only ASCII for fromLatin1 to read.
    query.addQueryItem(QStringLiteral("body"), encoded(body));
    url.setQuery(query);
    return url;
}

} // namespace HelpTexts
