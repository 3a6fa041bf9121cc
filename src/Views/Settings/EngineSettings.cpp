/*
 * Presents the download engine's state as French texts and turns what is typed or chosen into
 * calls on AppSettings and DownloadEngine. Two signals split the refreshes: sourcesChanged for the
 * notes drawn from the settings, engineChanged for the status, ports, limits and ratio. Typed
 * values pass through wholeNumber and a range check, and a refused one comes back as the message
 * to show. Slider values go out through sendRatio; those committed during a send wait in
 * m_pendingRatio, where a newer one replaces an older.
 */
#include "EngineSettings.h"

#include "Design/Format.h"
#include "Platform/LoginItem.h"
#include "Services/Download/PublicIndexClient.h"
#include "SourceLinks.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

namespace {

// These bounds apply to commitSeedRatio alone; setSeedRatioEnabled sends back the engine's current
// limit as it is.
constexpr double MinimumRatio = 0.5;
constexpr double MaximumRatio = 5.0;

// Builds the value and label maps the pickers read. The labels are decoded as UTF-8 because they
// hold accented letters.
QVariantList choices(std::initializer_list<std::pair<qint64, const char*>> entries)
{
    QVariantList list;
    for (const auto& [value, label] : entries)
        list.append(
            QVariantMap { { QStringLiteral("value"), value }, { QStringLiteral("label"), QString::fromUtf8(label) } });
    return list;
}

// A whole number as the user's locale writes it, or as plain digits.
std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    // The locale is tried first so that its group separators are accepted: under an English locale
    // "51,413" gives 51413. Text neither reading accepts, such as "12.5" there, gives nothing.
    const qint64 value = QLocale().toLongLong(text.trimmed(), &ok);
    if (ok)
        return value;
    const qint64 plain = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(plain) : std::nullopt;
}

} // namespace

EngineSettings::EngineSettings(QObject* parent)
    : QObject(parent)
{
}

void EngineSettings::setSettings(AppSettings* settings)
{
    if (!SourceLinks::replace(m_settings, settings, this))
        return;
    // The seeding and speed profile settings feed seedNote and limitsNote, which listen to
    // sourcesChanged.
    SourceLinks::forward(m_settings.data(),
        { &AppSettings::transmissionPortChanged, &AppSettings::seedBeforeClearingChanged,
            &AppSettings::maxSpeedProfileChanged },
        this, &EngineSettings::sourcesChanged);
    // The chosen ports are also compared with the engine's active ones, so changing either must
    // refresh the engineChanged texts.
    SourceLinks::forward(m_settings.data(), { &AppSettings::transmissionPortChanged, &AppSettings::peerPortChanged },
        this, &EngineSettings::engineChanged);
    Q_EMIT sourcesChanged();
    Q_EMIT engineChanged();
}

void EngineSettings::setEngine(DownloadEngine* engine)
{
    if (!SourceLinks::replace(m_engine, engine, this))
        return;
    SourceLinks::forward(m_engine.data(),
        { &DownloadEngine::isRunningChanged, &DownloadEngine::isStartingChanged, &DownloadEngine::isStoppingChanged,
            &DownloadEngine::isBusyChanged, &DownloadEngine::lastErrorChanged, &DownloadEngine::activePortChanged,
            &DownloadEngine::peerPortChanged, &DownloadEngine::sessionValuesChanged },
        this, &EngineSettings::engineChanged);
    Q_EMIT sourcesChanged();
    Q_EMIT engineChanged();
}

void EngineSettings::setDaemonLookup(DaemonLookup lookup)
{
    // Must hold a callable function: daemonMissing and statusDetail call it without a check, and
    // an empty std::function throws when called.
    m_daemonLookup = std::move(lookup);
    Q_EMIT engineChanged();
}

QString EngineSettings::statusState() const
{
    // Tested before the running state, so an engine that runs with its peer port taken shows a
    // warning rather than "running".
    if (daemonMissing() || (m_engine && (m_engine->stopFailed() || m_engine->peerPortTaken())))
        return QStringLiteral("warning");
    return m_engine && m_engine->isRunning() ? QStringLiteral("running") : QStringLiteral("stopped");
}

QString EngineSettings::statusTitle() const
{
    if (daemonMissing())
        return QStringLiteral("transmission-daemon absent");
    if (!m_engine)
        return QStringLiteral("Moteur arrêté");
    // The order sets the priority: an engine both busy and running is titled busy, and a failed
    // stop is named only once none of the earlier states holds.
    if (m_engine->isBusy())
        return QStringLiteral("Moteur occupé");
    if (m_engine->isRunning())
        return QStringLiteral("Moteur actif");
    if (m_engine->isStopping())
        return QStringLiteral("Arrêt du moteur…");
    return m_engine->stopFailed() ? QStringLiteral("Moteur toujours actif") : QStringLiteral("Moteur arrêté");
}

QString EngineSettings::statusDetail() const
{
    if (daemonMissing())
        return QStringLiteral("Introuvable dans l'application — réinstallez Vimbo depuis l'image disque.");
    const bool running = m_engine && m_engine->isRunning();
    // The last error is shown only while the engine isn't running, so an old message doesn't cover
    // the state of a running one.
    if (m_engine && !running && !m_engine->lastErrorText().isEmpty())
        return m_engine->lastErrorText();
    if (m_engine && m_engine->isBusy())
        return QStringLiteral("En attente du disque externe — il reprend seul.");
    if (m_engine && m_engine->peerPortTaken())
        return QStringLiteral("Une autre application occupe le port des pairs %1 : personne ne peut vous joindre. "
                              "Arrêtez puis démarrez le moteur, il en prendra un libre.")
            .arg(m_engine->activePeerPort());
    // With nothing to report, the detail is the path where the daemon was found. The lookup runs a
    // second time here, hence the fallback to an empty text.
    return m_daemonLookup().value_or(QString());
}

QString EngineSettings::activePortText() const
{
    // The zeros only avoid reading a null object; usedInstead returns an empty text in those
    // cases.
    return usedInstead(m_engine ? m_engine->activePort() : 0, m_settings ? m_settings->transmissionPort() : 0);
}

QString EngineSettings::activePeerPortText() const
{
    return usedInstead(m_engine ? m_engine->activePeerPort() : 0, m_settings ? m_settings->peerPort() : 0);
}

// "actif sur N" while the running daemon uses `port` instead of the `chosen` one.
QString EngineSettings::usedInstead(int port, qint64 chosen) const
{
    // Port 0 counts as not known. With 9091 chosen and 9092 in use the result is "actif sur 9092";
    // with both equal it is empty.
    if (!m_engine || !m_settings || !m_engine->isRunning() || port == 0 || port == chosen)
        return {};
    return QStringLiteral("actif sur %1").arg(port);
}

QString EngineSettings::ratioLabel() const
{
    const double ratio = m_engine ? m_engine->seedRatioLimit() : 0.0;
    return QStringLiteral("Ratio ") + Format::decimal(ratio, 1);
}

QString EngineSettings::seedNote() const
{
    // Without settings the other note is shown, the one for entries kept until the ratio is
    // reached.
    if (m_settings && !m_settings->seedBeforeClearing())
        return QStringLiteral("L'entrée disparaît dès la fin, sans avoir rien partagé. Sur un tracker privé, un "
                              "ratio nul finit par coûter le compte.");
    return QStringLiteral("L'entrée reste dans la liste jusqu'au ratio de partage choisi plus bas, et au plus deux "
                          "jours. C'est ce qui préserve votre ratio sur les trackers privés.");
}

QVariantList EngineSettings::cleanupChoices()
{
    return choices({ { 0, "Désactivé" }, { 7, "Après 7 jours" }, { 14, "Après 14 jours" }, { 30, "Après 30 jours" },
        { 90, "Après 90 jours" } });
}

QVariantList EngineSettings::delayChoices()
{
    return choices({ { 0, "Immédiat" }, { 5, "5 minutes" }, { 15, "15 minutes" }, { 30, "30 minutes" },
        { 60, "1 heure" }, { 180, "3 heures" } });
}

QVariantList EngineSettings::resolutionChoices()
{
    return choices({ { 0, "Indifférente" }, { 720, "720p" }, { 1080, "1080p" }, { 2160, "4K" } });
}

QVariantList EngineSettings::siteChoices()
{
    QVariantList list;
    // The values here are the client's own keys, not numbers as in the other pickers; only the
    // label of "all" is translated.
    for (const QString& key : PublicIndexClient::knownSites())
        list.append(QVariantMap { { QStringLiteral("value"), key },
            { QStringLiteral("label"), key == QLatin1String("all") ? QStringLiteral("Tous") : key } });
    return list;
}

std::optional<int> EngineSettings::portFrom(const QString& text)
{
    const std::optional<qint64> value = wholeNumber(text);
    // The range is checked on the 64-bit value, before the cast: 65536 is refused instead of
    // wrapping to a valid-looking number.
    if (!value || *value < 1 || *value > 65535)
        return std::nullopt;
    return static_cast<int>(*value);
}

// Both port fields share this path, with the setter as the only difference. A refused text leaves
// the saved port as it was.
QString EngineSettings::commitPort(const QString& text, void (AppSettings::*setter)(qint64))
{
    const std::optional<int> port = portFrom(text);
    if (!port)
        return PortError;
    if (m_settings)
        (m_settings->*setter)(*port);
    return {};
}

QString EngineSettings::commitTransmissionPort(const QString& text)
{
    return commitPort(text, &AppSettings::setTransmissionPort);
}

QString EngineSettings::commitPeerPort(const QString& text)
{
    return commitPort(text, &AppSettings::setPeerPort);
}

QVariant EngineSettings::downloadLimit() const
{
    if (!m_engine || !m_engine->downloadLimitOn())
        return {};
    // Returned only while the limit is on; the invalid QVariant above reaches QML as undefined.
    return m_engine->downloadLimitKBps();
}

QVariant EngineSettings::uploadLimit() const
{
    if (!m_engine || !m_engine->uploadLimitOn())
        return {};
    return m_engine->uploadLimitKBps();
}

QString EngineSettings::limitsNote() const
{
    if (!m_settings || !m_settings->maxSpeedProfile())
        return {};
    return QStringLiteral("« Privilégier la vitesse » lève ces limites à chaque démarrage du moteur.");
}

QString EngineSettings::commitLimit(const QString& text, QCoro::Task<> (DownloadEngine::*setter)(int))
{
    // The field of a limit not in force is empty: left so, it still means none.
    const std::optional<qint64> value = text.trimmed().isEmpty() ? 0 : wholeNumber(text);
    // Only the upper bound is refused, since the engine's setter takes an int: 3000000000 gives
    // the error.
    if (!value || *value > std::numeric_limits<int>::max())
        return LimitError;
    if (m_engine)
        (void)(m_engine->*setter)(static_cast<int>(std::max<qint64>(*value, 0)));
    return {};
}

QString EngineSettings::commitDownloadLimit(const QString& text)
{
    return commitLimit(text, &DownloadEngine::setDownloadLimit);
}

QString EngineSettings::commitUploadLimit(const QString& text)
{
    return commitLimit(text, &DownloadEngine::setUploadLimit);
}

void EngineSettings::refresh()
{
    if (m_engine && m_engine->isRunning())
        (void)m_engine->refreshSession();
}

void EngineSettings::start()
{
    // A start already under way isn't repeated, and none is tried when the lookup finds no daemon.
    if (m_engine && !m_engine->isStarting() && !daemonMissing())
        (void)m_engine->start();
}

void EngineSettings::stop()
{
    if (m_engine)
        m_engine->stop();
}

void EngineSettings::setSeedRatioEnabled(bool enabled)
{
    // Sends the ratio limit unchanged, so switching the stop on or off keeps the chosen value.
    if (m_engine)
        (void)sendRatio(m_engine->seedRatioLimit(), enabled);
}

void EngineSettings::commitSeedRatio(double ratio)
{
    if (!m_engine)
        return;
    // Clamped first, then rounded to a tenth: 1.26 becomes 1.3, 7 becomes 5.0 and 0.2 becomes 0.5.
    const double tenth = std::round(std::clamp(ratio, MinimumRatio, MaximumRatio) * 10.0) / 10.0;
    // Tested before the comparison below, because the engine's limit may still be the old one
    // while a send is under way.
    if (m_ratioInFlight) {
        m_pendingRatio = tenth;
        return;
    }
    // Tenths are at least 0.1 apart, so a gap under 0.05 means the same value despite
    // floating-point error. It is still sent when the ratio stop is off, since committing a value
    // also turns it on.
    if (std::abs(tenth - m_engine->seedRatioLimit()) < 0.05 && m_engine->seedRatioEnabled())
        return;
    (void)sendRatio(tenth, true);
}

QCoro::Task<> EngineSettings::sendRatio(double ratio, bool enabled)
{
    // Guards against this object being destroyed during the await; m_engine is tested again on
    // each pass for the same reason.
    QPointer<EngineSettings> self(this);
    m_ratioInFlight = true;
    std::optional<double> next = ratio;
    while (next && self && m_engine) {
        co_await m_engine->setSeedRatio(*next, enabled);
        if (!self)
            co_return;
        // Takes the waiting value and empties the slot in one step. If 1.1, 1.2 and 1.3 are
        // committed while 1.0 is being sent, only 1.3 is left to send.
        next = std::exchange(m_pendingRatio, std::nullopt);
        // A waiting value comes from commitSeedRatio, which means the ratio stop is on, whatever
        // this call was started with.
        enabled = true;
    }
    if (self)
        m_ratioInFlight = false;
}

void EngineSettings::setLaunchAtLogin(bool enabled)
{
    // Stores what LoginItem::set returns rather than the requested state. Without settings the
    // login item isn't touched either, so the two aren't changed separately here.
    if (m_settings)
        m_settings->setLaunchAtLogin(LoginItem::set(enabled, QCoreApplication::applicationFilePath()));
}
