#pragma once

#include "Persistence/AppSettings.h"
#include "Store/LibraryStore.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class Clock;

/// The welcome sheet's two optional keys: the typed texts (masked fields that start empty, stored
/// keys are never shown), saving them, and asking TMDB whether it accepts the TMDB key.
class WelcomeKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(QString tmdbKey READ tmdbKey WRITE setTmdbKey NOTIFY changed FINAL)
    Q_PROPERTY(QString omdbKey READ omdbKey WRITE setOmdbKey NOTIFY changed FINAL)
    Q_PROPERTY(bool isValidating READ isValidating NOTIFY changed FINAL)
    /// The line after the key buttons; empty when there is nothing to say.
    Q_PROPERTY(QString validationMessage READ validationMessage NOTIFY changed FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed FINAL)
    Q_PROPERTY(bool canValidate READ canValidate NOTIFY changed FINAL)
    /// Where a user obtains each key: the pages the settings link to.
    Q_PROPERTY(QString tmdbKeyPage READ tmdbKeyPage CONSTANT FINAL)
    Q_PROPERTY(QString omdbKeyPage READ omdbKeyPage CONSTANT FINAL)
    /// The keys' step: optional with the backend's relay, the TMDB key needed without it.
    Q_PROPERTY(QString stepTitle READ stepTitle NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(QString stepDescription READ stepDescription NOTIFY sourcesChanged FINAL)
    /// Without the relay the keys come before the folders, so that the TMDB field is in view.
    Q_PROPERTY(bool keysFirst READ keysFirst NOTIFY sourcesChanged FINAL)

public:
    // The keys go to the credentials file: there is no keychain to name here.
    static inline const QString Saved = QStringLiteral("Clés enregistrées.");
    static inline const QString NotSaved = QStringLiteral("Clés non enregistrées : ");
    static inline const QString Valid = QStringLiteral("Clé TMDB valide ✓");
    static inline const QString Refused = QStringLiteral("Clé refusée.");

    explicit WelcomeKeys(QObject* parent = nullptr);

    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    void setClock(Clock& clock) { m_clock = &clock; }

    [[nodiscard]] QString tmdbKey() const { return m_tmdbKey; }
    void setTmdbKey(const QString& key);
    [[nodiscard]] QString omdbKey() const { return m_omdbKey; }
    void setOmdbKey(const QString& key);
    [[nodiscard]] bool isValidating() const { return m_isValidating; }
    [[nodiscard]] QString validationMessage() const { return m_validationMessage; }
    /// Either field holds something, as typed (blanks count).
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool canValidate() const;
    [[nodiscard]] static QString tmdbKeyPage();
    [[nodiscard]] static QString omdbKeyPage();
    [[nodiscard]] static QString stepTitle(bool hasRelay);
    [[nodiscard]] static QString stepDescription(bool hasRelay);
    [[nodiscard]] QString stepTitle() const { return stepTitle(hasRelay()); }
    [[nodiscard]] QString stepDescription() const { return stepDescription(hasRelay()); }
    [[nodiscard]] bool keysFirst() const { return !hasRelay(); }

    /// Saves each typed key without the spaces and tabs around it; an empty field keeps its key.
    Q_INVOKABLE void saveKeys();
    /// Saves both keys, then asks TMDB about the TMDB key.
    Q_INVOKABLE void validate();
    /// Return in a key field: checks a typed TMDB key ("Vérifier"), else saves the OMDb key.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void sourcesChanged();
    void changed();

private:
    QCoro::Task<> check();
    /// True until a store says otherwise: the sheet made without one reads as usual.
    [[nodiscard]] bool hasRelay() const;
    void setMessage(const QString& message);

    QPointer<AppSettings> m_settings;
    QPointer<LibraryStore> m_store;
    Clock* m_clock;
    QString m_tmdbKey;
    QString m_omdbKey;
    bool m_isValidating = false;
    QString m_validationMessage;
};
