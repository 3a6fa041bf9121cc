#pragma once

#include "App/AppContainer.h"
#include "App/PendingDownload.h"
#include "Models/LibraryItem.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Download/SourceTally.h"
#include "Views/Downloads/ReleaseListModel.h"
#include "Views/Downloads/SharedDownloadProposal.h"

#include <QCoroTask>
#include <QMetaEnum>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AccountService;
class AppSettings;
class AppState;
class Clock;
class DownloadEngine;
class LibraryStore;
class ReleaseAvailability;
class ReleaseSearchEngine;
class SharedDownloadService;
class SocialService;
class SourceReputation;

/// The release picker sheet: searches every configured source for one download request (the
/// free text first, its partial answers filling the list, then the full query's probe, whose
/// relevant releases, with the free text's relevant ones, replace it), hides what the preferences
/// and refused sources rule out, warns when the title is owned already, and adds or schedules the
/// chosen release. Made anew for each request; answers that arrive after it closed change nothing.
class ReleasePicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppContainer* app READ app WRITE setApp NOTIFY servicesChanged FINAL)
    Q_PROPERTY(QString label READ label NOTIFY requestChanged FINAL)
    Q_PROPERTY(QString posterURL READ posterURL NOTIFY requestChanged FINAL)
    Q_PROPERTY(bool isSeries READ isSeries NOTIFY requestChanged FINAL)
    Q_PROPERTY(QString destinationText READ destinationText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString manualQuery READ manualQuery WRITE setManualQuery NOTIFY manualQueryChanged FINAL)
    Q_PROPERTY(bool canSearch READ canSearch NOTIFY manualQueryChanged FINAL)
    Q_PROPERTY(QString filterSummary READ filterSummary NOTIFY stateChanged FINAL)
    Q_PROPERTY(Content content READ content NOTIFY stateChanged FINAL)
    /// The same as its case name, for the view.
    Q_PROPERTY(QString contentName READ contentName NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString searchingText READ searchingText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY stateChanged FINAL)
    /// Nothing listed is what was searched for: the list shows what comes closest.
    Q_PROPERTY(bool showsApproximate READ showsApproximate NOTIFY stateChanged FINAL)
    /// The first visible release is what was searched for: it is offered as the best.
    Q_PROPERTY(bool hasBest READ hasBest NOTIFY stateChanged FINAL)
    /// The sources the last search could not reach while others answered: "Sans réponse : …".
    Q_PROPERTY(QString unreachableNotice READ unreachableNotice NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString ownedTitle READ ownedTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString ownedDetail READ ownedDetail NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString blockedTitle READ blockedTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString blockedExplanation READ blockedExplanation NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showBlocked READ showBlocked NOTIFY stateChanged FINAL)
    Q_PROPERTY(ReleaseListModel* releases READ releases CONSTANT FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString footerCount READ footerCount NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString bestHelp READ bestHelp NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isAdding READ isAdding NOTIFY stateChanged FINAL)
    Q_PROPERTY(QStringList scheduleChoices READ scheduleChoices CONSTANT FINAL)
    /// Whether a release may be proposed to a friend: signed in, with the shared downloads there.
    Q_PROPERTY(bool canShare READ canShare NOTIFY stateChanged FINAL)
    /// The proposal sheet is open, over `proposal`: the release being shared with a friend (the
    /// last one stays until the next share, so that a closing sheet never sees it go).
    Q_PROPERTY(bool isSharing READ isSharing NOTIFY proposalChanged FINAL)
    Q_PROPERTY(SharedDownloadProposal* proposal READ proposal NOTIFY proposalChanged FINAL)

public:
    /// The content area, by precedence.
    enum class Content { engineMissing, noSource, searching, list, nothing };
    Q_ENUM(Content)

    struct Services
    {
        ReleaseAvailability* availability = nullptr;
        SourceReputation* reputation = nullptr;
        DownloadEngine* engine = nullptr;
        LibraryStore* store = nullptr;
        AppSettings* settings = nullptr;
        ReleaseSearchEngine* search = nullptr;
        AppState* appState = nullptr;
        SharedDownloadService* shared = nullptr;
        SocialService* social = nullptr;
        AccountService* account = nullptr;
        Clock* clock = nullptr; ///< the system clock when none
    };

    explicit ReleasePicker(QObject* parent = nullptr);

    [[nodiscard]] AppContainer* app() const { return m_app; }
    /// Takes the services and the navigation state's pending request.
    void setApp(AppContainer* app);
    void setServices(Services services, PendingDownload request);

    [[nodiscard]] QString label() const { return m_request.label(); }
    [[nodiscard]] QString posterURL() const { return m_request.posterURL.value_or(QString()); }
    [[nodiscard]] bool isSeries() const { return m_request.query.kind == MediaKind::series; }
    [[nodiscard]] QString destination() const;
    [[nodiscard]] QString destinationText() const { return QStringLiteral("Destination : ") + destination(); }
    [[nodiscard]] QString manualQuery() const { return m_manualQuery; }
    void setManualQuery(const QString& text);
    [[nodiscard]] bool canSearch() const { return !trimmedQuery().isEmpty(); }
    [[nodiscard]] QString filterSummary() const;
    [[nodiscard]] Content content() const;
    [[nodiscard]] QString contentName() const
    {
        return QString::fromLatin1(QMetaEnum::fromType<Content>().valueToKey(int(content())));
    }
    [[nodiscard]] QString searchingText() const;
    [[nodiscard]] QString emptySymbol() const;
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptyMessage() const;
    [[nodiscard]] bool isSearching() const { return m_isSearching; }
    [[nodiscard]] bool showsApproximate() const;
    /// The first visible release when its name matches what was searched for; none otherwise.
    [[nodiscard]] std::optional<ReleaseResult> best() const;
    [[nodiscard]] bool hasBest() const { return best().has_value(); }
    [[nodiscard]] QString unreachableNotice() const;
    [[nodiscard]] QString ownedTitle() const;
    [[nodiscard]] QString ownedDetail() const;
    [[nodiscard]] QStringList blockedHere() const;
    [[nodiscard]] QString blockedTitle() const;
    [[nodiscard]] QString blockedExplanation() const;
    [[nodiscard]] bool showBlocked() const { return m_showBlocked; }
    [[nodiscard]] ReleaseListModel* releases() { return &m_releases; }
    [[nodiscard]] QString errorText() const { return m_errorText.value_or(QString()); }
    [[nodiscard]] QString footerCount() const;
    [[nodiscard]] QString bestHelp() const;
    [[nodiscard]] bool isAdding() const { return m_isAdding; }
    [[nodiscard]] QStringList scheduleChoices() const;
    [[nodiscard]] bool canShare() const;
    [[nodiscard]] bool isSharing() const { return m_isSharing; }
    [[nodiscard]] SharedDownloadProposal* proposal() const { return m_proposal; }
    [[nodiscard]] const QList<ReleaseResult>& shown() const { return m_results.isEmpty() ? m_approximate : m_results; }
    [[nodiscard]] QList<ReleaseResult> visibleResults() const;
    /// The library title the request names already, if any, with only the asked episode's files when
    /// it asks for one; none for a season (computed once per request).
    [[nodiscard]] const std::optional<LibraryItem>& ownedAlready() const { return m_owned; }
    /// The folder an add or a schedule of this release title goes to.
    [[nodiscard]] QString downloadFolder(const QString& releaseTitle) const;
    /// The request a download of the release is made under: this one when the release is the
    /// wanted title, else one named after the release, with neither the title's poster nor its folder.
    [[nodiscard]] PendingDownload requestFor(const ReleaseResult& release) const;

    /// What the footer says when the engine refused a schedule: its error, else the refusal itself.
    [[nodiscard]] static QString refusalText(const QString& engineError, const QString& label);

    /// The sheet is shown: starts the engine (not awaited) and searches.
    Q_INVOKABLE void appeared();
    /// The refine field's Return key and "Rechercher".
    Q_INVOKABLE void runManualSearch();
    /// "Afficher quand même" / "Masquer à nouveau".
    Q_INVOKABLE void toggleShowBlocked();
    /// "Redonner sa chance": forgets the blocked sources' failures.
    Q_INVOKABLE void forgiveBlockedSources();
    /// "Télécharger" of the visible release at `row`.
    Q_INVOKABLE void addRow(int row);
    /// "Télécharger le meilleur": nothing when no release is the one searched for.
    Q_INVOKABLE void addBest();
    /// A choice of a row's delayed-start menu, by its label, dated now.
    Q_INVOKABLE void scheduleRow(int row, const QString& choice);
    /// The share button of the visible release at `row`: the proposal sheet for it.
    Q_INVOKABLE void shareRow(int row);
    /// The proposal sheet closed.
    Q_INVOKABLE void closeProposal();
    /// "Fermer": results still arriving are dropped; an add under way goes on.
    Q_INVOKABLE void close();

    // The tasks behind the controls, for tests that await their end.
    [[nodiscard]] QCoro::Task<> runAppearance();
    [[nodiscard]] QCoro::Task<> loadResults();
    [[nodiscard]] QCoro::Task<> searchText(QString text);
    [[nodiscard]] QCoro::Task<> add(ReleaseResult release);
    [[nodiscard]] QCoro::Task<> schedule(ReleaseResult release, QDateTime at);

Q_SIGNALS:
    void servicesChanged();
    void requestChanged();
    void stateChanged();
    void manualQueryChanged();
    void proposalChanged();
    /// The sheet is to close (after "Fermer", or a successful add or schedule).
    void closeRequested();

private:
    [[nodiscard]] bool hasSources() const;
    [[nodiscard]] bool isBlocked(const QString& source) const;
    [[nodiscard]] QString trimmedQuery() const;
    [[nodiscard]] std::optional<LibraryItem> findOwned() const;
    [[nodiscard]] static std::optional<LibraryItem> ownedPart(LibraryItem item, const ReleaseQuery& query);
    [[nodiscard]] QString folderFor(const PendingDownload& request, const QString& releaseTitle) const;
    void beginOperation(const ReleaseResult& release);
    void endOperation();
    void changed();
    void republish();
    [[nodiscard]] bool isCurrent(int generation) const { return !m_closed && generation == m_generation; }

    QPointer<AppContainer> m_app;
    Services m_services;
    PendingDownload m_request;
    QString m_manualQuery;
    QList<ReleaseResult> m_results;
    QList<ReleaseResult> m_approximate;
    /// What the listed releases were searched for: the request, or a refine text as a title.
    ReleaseQuery m_searchedFor;
    SourceTally m_sources; ///< what became of each source in the last search
    bool m_isSearching = true;
    std::optional<QString> m_errorText;
    bool m_showBlocked = false;
    bool m_isAdding = false;
    std::optional<QUuid> m_addingID;
    std::optional<LibraryItem> m_owned;
    bool m_closed = false;
    int m_generation = 0; ///< the initial load's; a manual search keeps it
    ReleaseListModel m_releases;
    QPointer<SharedDownloadProposal> m_proposal;
    bool m_isSharing = false;
    QList<QMetaObject::Connection> m_connections;
};
