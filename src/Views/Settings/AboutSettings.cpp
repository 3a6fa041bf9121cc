/*
 * Supplies the fixed texts of a settings page and the one part of it that moves, the line on
 * updates. The texts come from static getters that read build constants or literals, so they need
 * no service. The update line is built on each read from the update service handed to
 * setUpdates(), whose signals are passed on so that bindings read it again. Without a service that
 * line is empty and a check does nothing.
 */
#include "AboutSettings.h"

#include "App/AppVersion.h"
#include "App/HelpTexts.h"
#include "Components/SourceBinding.h"
#include "Services/Account/UpdateService.h"

#include <QDesktopServices>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

// The opener is kept as a function so that useUrlOpener() can put another in its place;
// reportProblem() calls whichever is held and drops the bool it returns.
AboutSettings::AboutSettings(QObject* parent)
    : QObject(parent)
    , m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
}

QString AboutSettings::version()
{
    return AppVersion::number();
}

QString AboutSettings::channel()
{
    return AppVersion::betaLabel();
}

QString AboutSettings::versionLine()
{
    return AppVersion::number() + QStringLiteral(" — ") + AppVersion::betaLabel();
}

QString AboutSettings::buildLine()
{
    return QStringLiteral("Compilée le ") + AppVersion::buildDateText();
}

QString AboutSettings::author()
{
    return QStringLiteral("@vimbo");
}

QString AboutSettings::webAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const bool web = url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        && !url.host().isEmpty();
    return web ? url.toString() : QString();
}

QVariantList AboutSettings::credits()
{
    const auto credit = [](const QString& name, const QString& detail, const QString& address) {
        return QVariantMap { { QStringLiteral("name"), name }, { QStringLiteral("detail"), detail },
            { QStringLiteral("address"), webAddress(address) } };
    };
    return {
        credit(QStringLiteral("transmission-daemon"), QStringLiteral("Le moteur BitTorrent de référence · GPL v2"),
            QStringLiteral("https://transmissionbt.com")),
        credit(QStringLiteral("libVLC"), QStringLiteral("La bibliothèque de lecture de VideoLAN · LGPL"),
            QStringLiteral("https://www.videolan.org/vlc/libvlc.html")),
        credit(QStringLiteral("TMDB"), QStringLiteral("Affiches, résumés, castings et épisodes"),
            QStringLiteral("https://www.themoviedb.org")),
        credit(QStringLiteral("OMDb"), QStringLiteral("Notes IMDb, Rotten Tomatoes et Metacritic"),
            QStringLiteral("https://www.omdbapi.com")),
    };
}

void AboutSettings::setUpdates(UpdateService* updates)
{
    const bool moved = rebindSource(this, m_updates, updates, [this](UpdateService* source) {
        connect(source, &UpdateService::lastErrorChanged, this, &AboutSettings::updateHelpChanged);
        connect(source, &UpdateService::lastAnswerChanged, this, &AboutSettings::updateHelpChanged);
    });
    if (!moved)
        return;
    Q_EMIT updatesChanged();
    // The help text is read from the service, so a new service changes it even before that service
    // has signalled anything.
    Q_EMIT updateHelpChanged();
}

QString AboutSettings::updateHelp() const
{
    if (!m_updates)
        return {};
    // What "Vérifier" found, then the last failed installation, which a newer release leaves standing.
    QStringList lines;
    if (const auto& answer = m_updates->lastAnswer())
        lines.append(answer->text);
    if (const auto& error = m_updates->lastError())
        lines.append(*error);
    // Joining puts a line break only between two entries: one entry stands alone, and none gives
    // an empty text.
    return lines.join(QLatin1Char('\n'));
}

void AboutSettings::checkForUpdates() const
{
    // The call's own result is dropped: the row reads the service again when lastAnswerChanged or
    // lastErrorChanged arrives through setUpdates().
    if (m_updates)
        (void)m_updates->check(true);
}

void AboutSettings::reportProblem() const
{
    // The same report as the Help menu's.
    m_openUrl(HelpTexts::problemReport(HelpTexts::problemReportBody(HelpTexts::systemDescription())));
}
