/*
 * Holds the typed keys, writes them to the settings and has the TMDB key checked over the network.
 * A check always saves first, so the key sent is the one in the settings, not the raw text of the
 * field. Every outcome, saved, refused or failed, ends in the one message line. Without settings
 * nothing is saved, and without a store as well nothing is checked.
 */
#include "WelcomeKeys.h"

#include "Models/Text.h"
#include "Platform/Clock.h"
#include "Settings/MetadataSettings.h"
#include "Settings/TmdbKeyCheck.h"

WelcomeKeys::WelcomeKeys(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
{
}

void WelcomeKeys::setSettings(AppSettings* settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    Q_EMIT sourcesChanged();
}

void WelcomeKeys::setStore(LibraryStore* store)
{
    if (m_store == store)
        return;
    m_store = store;
    Q_EMIT sourcesChanged();
}

void WelcomeKeys::setTmdbKey(const QString& key)
{
    if (m_tmdbKey == key)
        return;
    m_tmdbKey = key;
    Q_EMIT changed();
}

void WelcomeKeys::setOmdbKey(const QString& key)
{
    if (m_omdbKey == key)
        return;
    m_omdbKey = key;
    Q_EMIT changed();
}

bool WelcomeKeys::canSave() const
{
    return !m_tmdbKey.isEmpty() || !m_omdbKey.isEmpty();
}

bool WelcomeKeys::canValidate() const
{
    return !m_tmdbKey.isEmpty() && !m_isValidating;
}

QString WelcomeKeys::tmdbKeyPage()
{
    return MetadataSettings::tmdbKeyPage();
}

QString WelcomeKeys::omdbKeyPage()
{
    return MetadataSettings::omdbKeyPage();
}

QString WelcomeKeys::stepTitle(bool hasRelay)
{
    return hasRelay ? QStringLiteral("Clés d'API (vraiment facultatif)") : QStringLiteral("Votre clé TMDB (nécessaire)");
}

QString WelcomeKeys::stepDescription(bool hasRelay)
{
    if (hasRelay)
        return QStringLiteral(
            "Les affiches, les synopsis en français, les castings et les épisodes arrivent tout seuls "
            "— rien à faire. Ces champs ne servent qu'à deux choses : utiliser votre propre compte "
            "TMDB si vous en avez un, et ajouter les notes IMDb et Rotten Tomatoes avec une clé OMDb "
            "gratuite.");
    return QStringLiteral(
        "Aucun serveur n'est configuré : pour reconnaître vos films et vos séries (affiches, synopsis "
        "en français, castings, épisodes), Vimbo a besoin de votre propre clé TMDB. Elle est "
        "gratuite : suivez « Obtenir une clé », créez un compte sur themoviedb.org et collez ici la "
        "clé (v3). La clé OMDb, facultative, ajoute les notes IMDb et Rotten Tomatoes.");
}

bool WelcomeKeys::hasRelay() const
{
    return !m_store || m_store->hasMetadataRelay();
}

void WelcomeKeys::setMessage(const QString& message)
{
    // Emits even for an unchanged text, because check() relies on it to announce its busy flag
    // too.
    m_validationMessage = message;
    Q_EMIT changed();
}

void WelcomeKeys::saveKeys()
{
    if (!m_settings)
        return;
    if (!m_tmdbKey.isEmpty())
        m_settings->setTmdbKey(Text::trimmedOfBlanks(m_tmdbKey).toString());
    if (!m_omdbKey.isEmpty())
        m_settings->setOmdbKey(Text::trimmedOfBlanks(m_omdbKey).toString());
    // Read after both setters, so that one message covers both keys.
    const QString failure = m_settings->secretsError();
    setMessage(failure.isEmpty() ? Saved : NotSaved + failure);
}

void WelcomeKeys::validate()
{
    if (canValidate() && m_settings && m_store)
        (void)check();
}

void WelcomeKeys::submit()
{
    // The TMDB key comes first: with both fields filled, validate() saves the OMDb key as well.
    if (!m_tmdbKey.isEmpty())
        validate(); // a check under way is left to end
    else if (canSave())
        saveKeys();
}

// The check outlives the sheet when a folder is chosen meanwhile: the sheet is checked before it
// is written.
QCoro::Task<> WelcomeKeys::check()
{
    // Raised before the first suspension, so canValidate() turns false at once and a second press
    // starts no second check. The setMessage() that follows announces it.
    m_isValidating = true;
    setMessage({});
    // Leaves the trimmed key in the settings, where the request below reads it, and shows the
    // result of saving while the answer is awaited.
    saveKeys();
    const QPointer self(this);
    // The welcome sheet checks in French whatever the metadata language.
    auto asking = checkTmdbKey(*m_store, *m_clock, m_settings->tmdbKey(), QStringLiteral("fr-FR"));
    const Result<bool, HTTPError> answer = co_await asking;
    // Past this wait the object may be gone, so no member is touched before this test.
    if (!self)
        co_return;
    // Not announced here: whichever message follows emits the signal for both.
    m_isValidating = false;
    // An answer that does not accept the key is a refusal, never a success.
    if (answer && answer.value())
        setMessage(Valid);
    else if (answer || answer.error().description().isEmpty())
        setMessage(Refused);
    else
        setMessage(answer.error().description());
}
