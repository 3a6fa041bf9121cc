#pragma once

#include "Services/Account/UserAccount.h"
#include "Services/Account/UpdatePlace.h"
#include "Services/Account/VimboRelease.h"
#include "Services/Network/ReplyGuard.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class SupabaseClient;

/// Keeps the program up to date from the releases published in the backend table "vimbo_releases":
/// finds the newest release for this system that is newer than the running version, publishes it for
/// the screens, and installs it. Nothing is installed unless the release row carries the publisher's
/// signature of its version, system and digest, the archive has that digest, holds only the program
/// and its desktop entry, and the unpacked program answers `--version` with the release's version;
/// then the program and the desktop entry are swapped in place and the program asks to be started
/// again. Only a copy that may replace itself installs (`UpdatePlace`); the others announce.
class UpdateService : public QObject
{
    Q_OBJECT
public:
    enum class State { idle, checking, downloading, verifying, ready, failed };
    Q_ENUM(State)

    static inline const QString InsecureText = QStringLiteral("L'adresse de téléchargement n'est pas sécurisée.");
    static inline const QString UnreachableText = QStringLiteral("La mise à jour n'a pas pu être téléchargée.");
    static inline const QString TamperedText
        = QStringLiteral("Le fichier reçu ne correspond pas à ce qui a été publié. Rien n'a été installé.");
    static inline const QString UnsignedText
        = QStringLiteral("La mise à jour n'est pas signée par l'éditeur de Vimbo. Rien n'a été installé.");
    static inline const QString ArchiveText = QStringLiteral("L'archive est inutilisable.");
    static inline const QString SwapText = QStringLiteral("Le remplacement n'a pas pu démarrer.");

    static inline const QString SignedOutText
        = QStringLiteral("Aucune recherche de mise à jour sans compte : connectez‑vous dans Réglages › Compte pour que "
                         "Vimbo en cherche.");
    static inline const QString BusyText = QStringLiteral("Une mise à jour est déjà en cours d'installation.");

    /// What a check the user asked for found, in the user's words.
    struct Answer
    {
        QString text;
        bool failed = false; ///< no check could be made
        bool signedOut = false; ///< no check is made while signed out

        bool operator==(const Answer&) const = default;
    };

    struct Options
    {
        UpdatePlace place;
        QByteArray publicKey; ///< the publisher's raw Ed25519 key; empty: none, nothing installs
        QString architecture = thisArchitecture();
        QString runningVersion;
        /// Whether the first version is newer than the second (the application's version order).
        std::function<bool(QStringView, QStringView)> isNewer;
        std::chrono::milliseconds versionTimeout { std::chrono::seconds(10) };
        ReplyLimits download { std::chrono::seconds(60), std::chrono::minutes(30), 512LL * 1024 * 1024 };
    };

    UpdateService(SupabaseClient& client, UserAccount account, Options options, QObject* parent = nullptr);

    /// "linux-x86_64" or "linux-arm64", as release rows name this machine's builds.
    [[nodiscard]] static QString thisArchitecture();

    [[nodiscard]] const std::optional<VimboRelease>& available() const { return m_available; }
    [[nodiscard]] State state() const { return m_state; }
    /// The message of a `failed` state.
    [[nodiscard]] const QString& failure() const { return m_failure; }
    /// The message of the last failed installation.
    [[nodiscard]] const std::optional<QString>& lastError() const { return m_lastError; }
    /// Why this copy announces releases without installing them; none when it installs.
    [[nodiscard]] const std::optional<QString>& installRefusal() const { return m_options.place.refusal; }
    [[nodiscard]] bool isInstalling() const;
    /// The answer to the last check the user asked for; none before one.
    [[nodiscard]] const std::optional<Answer>& lastAnswer() const { return m_lastAnswer; }

    /// Asked before an automatic installation; true while the player holds a file.
    void setInopportune(std::function<bool()> isInopportune) { m_isInopportune = std::move(isInopportune); }

    /// Looks for a release when someone is signed in. `announce`: the user asked, so a check that
    /// finds nothing newer clears `lastError`, and `lastAnswer` says what it found or why none could
    /// be made. A check during an installation does nothing.
    [[nodiscard]] QCoro::Task<> check(bool announce);
    /// The account changed: the answer that none is looked for signed out holds no more once
    /// someone is signed in.
    void accountChanged();
    /// The launch's silent check, then at most one automatic installation per run, deferred while
    /// something plays.
    [[nodiscard]] QCoro::Task<> checkAndInstall();
    /// Installs `available`; does nothing without one, while an installation runs, or where this
    /// copy cannot replace itself.
    [[nodiscard]] QCoro::Task<> install();

Q_SIGNALS:
    void availableChanged();
    void stateChanged();
    void lastErrorChanged();
    void lastAnswerChanged();
    /// The new program is in place: quit by the usual rules, then start `program` again.
    void relaunchRequested(const QString& program);

private:
    struct Staged;

    void setState(State state, QString failure = {});
    void fail(const QString& message);
    void answer(Answer answer);
    [[nodiscard]] Answer answerFound() const;
    [[nodiscard]] std::optional<VimboRelease> best(const QList<VimboRelease>& rows) const;
    [[nodiscard]] QCoro::Task<std::optional<QString>> download(QUrl url, QString target);
    [[nodiscard]] QCoro::Task<bool> answersVersion(QString program, QString version);
    [[nodiscard]] QCoro::Task<> installInto(VimboRelease release, QUrl url, QString folder);

    SupabaseClient& m_client;
    const UserAccount m_account;
    const Options m_options;
    QNetworkAccessManager m_network;
    std::function<bool()> m_isInopportune = [] { return false; };
    std::optional<VimboRelease> m_available;
    State m_state = State::idle;
    QString m_failure;
    std::optional<QString> m_lastError;
    std::optional<Answer> m_lastAnswer;
    bool m_attempted = false;
};
