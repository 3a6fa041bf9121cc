/*
 * Connects the metadata page to the settings, which hold the language, refresh age and keys, and
 * to the store, which refreshes and renames. Setters write to those sources, and their signals
 * come back through follow as changed or statusChanged. A key test runs as a coroutine: beginCheck
 * marks it as running and records the key, the service is asked, and endCheck stores the outcome.
 * The status getters then show that outcome while the stored key matches the tested one.
 */
#include "MetadataSettings.h"

#include "Models/FrenchCount.h"
#include "Models/FrenchText.h"
#include "Persistence/AppSettings.h"
#include "Platform/Clock.h"
#include "Services/Library/FileRenamer.h"
#include "Services/Metadata/MetadataService.h"
#include "Services/Metadata/OMDbClient.h"
#include "Services/Metadata/TMDBClient.h"
#include "Services/Network/HTTPClient.h"
#include "SourceLinks.h"
#include "Store/LibraryStore.h"
#include "TmdbKeyCheck.h"

#include <QVariantMap>
#include <array>
#include <memory>

namespace {

// Pointers to literals own nothing and let the table be constexpr; languages() makes the QStrings
// when asked.
struct Language
{
    const char16_t* name;
    const char* tag;
};

// A row's position is the index that languages(), languageIndex() and setLanguageIndex() share.
// The settings store the tag, not the position, so reordering rows keeps a saved choice, while
// changing a tag would lose it.
constexpr std::array<Language, 3> Languages { {
    { u"Français", "fr-FR" },
    { u"Français (Canada)", "fr-CA" },
    { u"Anglais", "en-US" },
} };

const QString Checking = QStringLiteral("Vérification…");
const QString Valid = QStringLiteral("Valide ✓");

QString outcomeOf(const Result<bool, HTTPError>& answer)
{
    if (answer)
        return Valid;
    // An empty description would look the same as having no status at all, so a general word
    // replaces it.
    const QString description = answer.error().description();
    return description.isEmpty() ? QStringLiteral("Erreur") : description;
}

} // namespace

// m_clock has no default in the class and the key tests dereference it without a null check, so it
// must be set here.
MetadataSettings::MetadataSettings(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
{
}

void MetadataSettings::setSettings(AppSettings* settings)
{
    if (SourceLinks::replace(m_settings, settings, this))
        follow();
}

void MetadataSettings::setStore(LibraryStore* store)
{
    if (SourceLinks::replace(m_store, store, this))
        follow();
}

// Signals are split by what depends on them: language, age and phase feed the labels, while a key
// change affects the verdicts and whether a test may start, hence statusChanged.
void MetadataSettings::follow()
{
    SourceLinks::forward(m_settings.data(),
        { &AppSettings::metadataLanguageChanged, &AppSettings::metadataRefreshDaysChanged }, this,
        &MetadataSettings::changed);
    SourceLinks::forward(m_settings.data(), { &AppSettings::tmdbKeyChanged, &AppSettings::omdbKeyChanged }, this,
        &MetadataSettings::statusChanged);
    SourceLinks::forward(m_store.data(), { &LibraryStore::phaseChanged }, this, &MetadataSettings::changed);
    Q_EMIT sourcesChanged();
    Q_EMIT changed();
    Q_EMIT statusChanged();
}

QVariantList MetadataSettings::languages()
{
    QVariantList all;
    for (const Language& language : Languages) {
        all.append(QVariantMap { { QStringLiteral("name"), QString::fromUtf16(language.name) },
            { QStringLiteral("value"), QString::fromLatin1(language.tag) } });
    }
    return all;
}

int MetadataSettings::languageIndex() const
{
    if (!m_settings)
        return -1;
    for (size_t index = 0; index < Languages.size(); ++index) {
        // The whole tag must match: "fr-CA" gives 1, but a bare "fr" gives -1.
        if (m_settings->metadataLanguage() == QLatin1String(Languages.at(index).tag))
            return int(index);
    }
    return -1;
}

void MetadataSettings::setLanguageIndex(int index)
{
    // An index out of range, such as the -1 that languageIndex gives for an unlisted tag, writes
    // nothing, so the stored tag survives.
    if (m_settings && index >= 0 && size_t(index) < Languages.size())
        m_settings->setMetadataLanguage(QString::fromLatin1(Languages.at(size_t(index)).tag));
}

QString MetadataSettings::refreshLabel(qint64 days)
{
    return QStringLiteral("Rafraîchir après ") + FrenchCount::counted(days, u"jour");
}

QString MetadataSettings::refreshHelp(const LibraryPhase& phase)
{
    // Progress is given for the enriching phase alone; other phases keep the fixed sentence, even
    // when busy is true.
    if (phase.kind() == LibraryPhase::Kind::enriching)
        return QStringLiteral("En cours — %1 sur %2.").arg(phase.done()).arg(phase.total());
    return QStringLiteral("Les fiches manquantes, ou toutes.");
}

QString MetadataSettings::refreshLabel() const
{
    return m_settings ? refreshLabel(m_settings->metadataRefreshDays()) : QString();
}

QString MetadataSettings::refreshHelp() const
{
    return m_store ? refreshHelp(m_store->phase()) : QString();
}

bool MetadataSettings::busy() const
{
    return m_store && m_store->phase().isBusy();
}

bool MetadataSettings::canTestTmdb() const
{
    // m_isChecking blocks both tests because they share it: with two running, the first endCheck
    // would clear the flag while the other was still waiting.
    return m_settings && m_settings->hasOwnTMDBKey() && !m_isChecking;
}

bool MetadataSettings::canTestOmdb() const
{
    return m_settings && m_settings->hasOMDbKey() && !m_isChecking;
}

QString MetadataSettings::keysFootnote(bool hasRelay)
{
    if (hasRelay)
        return QStringLiteral(
            "Facultatif. Sans clé, Vimbo passe par son propre relais et tout fonctionne — affiches, "
            "résumés, notes IMDb et Rotten Tomatoes comprises. Ces champs ne servent qu'à ceux qui ont "
            "déjà un compte chez ces services.");
    return QStringLiteral("Clé TMDB nécessaire : aucun serveur n'est configuré, donc sans votre propre clé aucun titre "
                          "n'est identifié — ni affiche, ni résumé, ni casting. Elle est gratuite : créez‑la sur "
                          "themoviedb.org (lien à droite du champ), collez‑la ici, puis « Tester ». La clé OMDb reste "
                          "facultative : elle ajoute les notes IMDb et Rotten Tomatoes.");
}

QString MetadataSettings::keysFootnote() const
{
    // Without a store this counts as having no relay, so the page says a TMDB key is needed until
    // setStore leads follow to emit sourcesChanged.
    return keysFootnote(m_store && m_store->hasMetadataRelay());
}

// The examples are the renamer's own names, so they follow its rules.
QString MetadataSettings::renamingFootnote()
{
    const QString film = FileRenamer::filmName(QStringLiteral("The Social Network"), 2010) + QStringLiteral(".mkv");
    const QString episode = FileRenamer::episodeName(QStringLiteral("Les Simpson"), 1, 1, QStringLiteral("Noël mortel"))
        + QStringLiteral(".mkv");
    return QStringLiteral("Exemples de noms donnés : ") + FrenchText::quoted(film) + QStringLiteral(", ")
        + FrenchText::quoted(episode)
        + QStringLiteral(
            ". Les fichiers restent dans leur dossier, et un téléchargement en cours n'est jamais touché.");
}

QString MetadataSettings::tmdbKeyPage()
{
    return QStringLiteral("https://www.themoviedb.org/settings/api");
}

QString MetadataSettings::omdbKeyPage()
{
    return QStringLiteral("https://www.omdbapi.com/apikey.aspx");
}

void MetadataSettings::saveTmdbKey(const QString& typed)
{
    // Nothing is emitted here: the settings' own key signal comes back through follow as
    // statusChanged. Typing only blanks saves an empty key.
    if (m_settings)
        m_settings->setTmdbKey(typed.trimmed());
}

void MetadataSettings::saveOmdbKey(const QString& typed)
{
    if (m_settings)
        m_settings->setOmdbKey(typed.trimmed());
}

void MetadataSettings::refreshMissing()
{
    if (m_store)
        (void)m_store->refreshMetadata(MetadataScope::missingOrStale());
}

void MetadataSettings::refreshAll()
{
    if (m_store)
        (void)m_store->refreshMetadata(MetadataScope::all());
}

void MetadataSettings::renameAll()
{
    if (m_store)
        (void)m_store->renameMatchedFiles(std::nullopt, LibraryStore::RenameReason::manual);
}

void MetadataSettings::testTmdb()
{
    // The guard against an absent key or a running test is here, not in checkTmdb, so code that
    // awaits the task directly must respect it itself.
    if (canTestTmdb())
        (void)checkTmdb();
}

void MetadataSettings::testOmdb()
{
    if (canTestOmdb())
        (void)checkOmdb();
}

QString MetadataSettings::tmdbStatus() const
{
    return m_settings ? verdictOn(m_tmdbStatus, m_settings->tmdbKey()) : QString();
}

QString MetadataSettings::omdbStatus() const
{
    return m_settings ? verdictOn(m_omdbStatus, m_settings->omdbKey()) : QString();
}

// A refusal said of a key the user has since replaced would warn of what is over.
QString MetadataSettings::verdictOn(const std::optional<Verdict>& status, const QString& key)
{
    // The verdict is hidden, not erased. After testing "abc", saving "abd" shows nothing, and
    // going back to "abc" shows the old outcome again.
    return status && status->key == key.trimmed() ? status->text : QString();
}

// The key must come already trimmed, since verdictOn compares it with a trimmed one. Flag and
// verdict are both set before the signal, so the getters it triggers agree.
void MetadataSettings::beginCheck(std::optional<Verdict>& status, const QString& key)
{
    m_isChecking = true;
    status = Verdict { key, Checking };
    Q_EMIT statusChanged();
}

void MetadataSettings::endCheck(std::optional<Verdict>& status, const QString& outcome)
{
    m_isChecking = false;
    // Only the text changes; the verdict keeps the key that was tested. If the user saved another
    // key meanwhile, the late outcome stays hidden.
    if (status)
        status->text = outcome;
    Q_EMIT statusChanged();
}

// The tests outlive the page when it closes: their client lives in the task, the page is checked
// before it is written.
QCoro::Task<> MetadataSettings::checkTmdb()
{
    // Leaving before beginCheck matters: after it, m_isChecking would stay true and block both
    // tests.
    if (!m_settings || !m_store)
        co_return;
    const QString key = m_settings->tmdbKey().trimmed();
    beginCheck(m_tmdbStatus, key);
    const QPointer self(this);
    auto asking = checkTmdbKey(*m_store, *m_clock, key, m_settings->metadataLanguage());
    const Result<bool, HTTPError> answer = co_await asking;
    if (self)
        endCheck(m_tmdbStatus, outcomeOf(answer));
}

QCoro::Task<> MetadataSettings::checkOmdb()
{
    if (!m_settings || !m_store)
        co_return;
    const QString key = m_settings->omdbKey().trimmed();
    beginCheck(m_omdbStatus, key);
    const MetadataEndpoints endpoints = m_store->metadata().endpoints();
    // The client holds a raw pointer to this object. Declared before the client and the pending
    // request, it is destroyed after them, and it lives in the coroutine even if the page goes
    // away.
    auto http = std::make_unique<HTTPClient>(*m_clock);
    OMDbClient client;
    client.http = http.get();
    client.apiKey = key;
    client.relay = endpoints.relay;
    client.apiBase = endpoints.omdbApiBase;
    client.relaySwitch = endpoints.omdbRelaySwitch;
    const QPointer self(this);
    auto asking = client.validateKey();
    const Result<bool, HTTPError> answer = co_await asking;
    if (self)
        endCheck(m_omdbStatus, outcomeOf(answer));
}
