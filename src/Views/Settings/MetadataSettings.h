#pragma once

#include "Persistence/AppSettings.h"
#include "Store/LibraryStore.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Clock;
class LibraryPhase;

/// The "Fiches et affiches" page: automatic identification, the metadata language and age, refresh
/// and renaming on demand, and the user's own TMDB and OMDb keys with their tests. A key test
/// always asks the service itself with the typed key (never the backend's relay, whose answer says
/// nothing of the key); keys are saved and tested without their surrounding blanks.
class MetadataSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    /// The language choices: { name, value }.
    Q_PROPERTY(QVariantList languages READ languages CONSTANT FINAL)
    /// The chosen language's place among `languages`; -1 for a stored tag that is none of them.
    Q_PROPERTY(int languageIndex READ languageIndex WRITE setLanguageIndex NOTIFY changed FINAL)
    Q_PROPERTY(QString refreshLabel READ refreshLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString refreshHelp READ refreshHelp NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY changed FINAL)
    Q_PROPERTY(QString tmdbStatus READ tmdbStatus NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString omdbStatus READ omdbStatus NOTIFY statusChanged FINAL)
    /// A key test runs; one flag for both keys.
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY statusChanged FINAL)
    Q_PROPERTY(bool canTestTmdb READ canTestTmdb NOTIFY statusChanged FINAL)
    Q_PROPERTY(bool canTestOmdb READ canTestOmdb NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString tmdbKeyPage READ tmdbKeyPage CONSTANT FINAL)
    Q_PROPERTY(QString omdbKeyPage READ omdbKeyPage CONSTANT FINAL)
    /// Under the keys: optional with the backend's relay, the TMDB key needed without it.
    Q_PROPERTY(QString keysFootnote READ keysFootnote NOTIFY sourcesChanged FINAL)
    /// Under the renaming rows: two names the renamer gives, and what it never does.
    Q_PROPERTY(QString renamingFootnote READ renamingFootnote CONSTANT FINAL)

public:
    static constexpr int MinimumRefreshDays = 1;
    static constexpr int MaximumRefreshDays = 365;

    explicit MetadataSettings(QObject* parent = nullptr);

    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    /// The clock of the key tests' HTTP clients; the system's unless a test gives one.
    void setClock(Clock& clock) { m_clock = &clock; }

    [[nodiscard]] static QVariantList languages();
    [[nodiscard]] int languageIndex() const;
    void setLanguageIndex(int index);
    [[nodiscard]] QString refreshLabel() const;
    [[nodiscard]] QString refreshHelp() const;
    [[nodiscard]] bool busy() const;
    /// The outcome of the last test while the key is still the one tested; nothing once it changed.
    [[nodiscard]] QString tmdbStatus() const;
    [[nodiscard]] QString omdbStatus() const;
    [[nodiscard]] bool isChecking() const { return m_isChecking; }
    [[nodiscard]] bool canTestTmdb() const;
    [[nodiscard]] bool canTestOmdb() const;
    [[nodiscard]] static QString tmdbKeyPage();
    [[nodiscard]] static QString omdbKeyPage();

    // The page's texts.
    /// "Rafraîchir après 1 jour", "Rafraîchir après 30 jours".
    [[nodiscard]] static QString refreshLabel(qint64 days);
    /// "En cours — 3 sur 10." while titles are identified, else "Les fiches manquantes, ou toutes.".
    [[nodiscard]] static QString refreshHelp(const LibraryPhase& phase);
    [[nodiscard]] static QString keysFootnote(bool hasRelay);
    [[nodiscard]] QString keysFootnote() const;
    [[nodiscard]] static QString renamingFootnote();

    /// Saves a key as typed, without surrounding blanks.
    Q_INVOKABLE void saveTmdbKey(const QString& typed);
    Q_INVOKABLE void saveOmdbKey(const QString& typed);
    Q_INVOKABLE void refreshMissing();
    Q_INVOKABLE void refreshAll();
    Q_INVOKABLE void renameAll();
    /// Test the stored key against the service; the outcome becomes the key's status.
    Q_INVOKABLE void testTmdb();
    Q_INVOKABLE void testOmdb();

    /// The test tasks, for tests that await their end.
    [[nodiscard]] QCoro::Task<> checkTmdb();
    [[nodiscard]] QCoro::Task<> checkOmdb();

Q_SIGNALS:
    void sourcesChanged();
    void changed();
    void statusChanged();

private:
    /// What a test said, and of which key.
    struct Verdict
    {
        QString key;
        QString text;
    };

    void follow();
    void beginCheck(std::optional<Verdict>& status, const QString& key);
    void endCheck(std::optional<Verdict>& status, const QString& outcome);
    [[nodiscard]] static QString verdictOn(const std::optional<Verdict>& status, const QString& key);

    QPointer<AppSettings> m_settings;
    QPointer<LibraryStore> m_store;
    Clock* m_clock;
    std::optional<Verdict> m_tmdbStatus;
    std::optional<Verdict> m_omdbStatus;
    bool m_isChecking = false;
};
