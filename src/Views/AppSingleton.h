#pragma once

#include "App/AppContainer.h"
#include "App/AppState.h"
#include "App/ReleaseSourceClients.h"
#include "App/SidebarSection.h"
#include "Persistence/AppSettings.h"
#include "Persistence/BannerMessage.h"
#include "Persistence/LibraryPhase.h"
#include "Services/Account/AccountService.h"
#include "Services/Account/ActivityService.h"
#include "Services/Account/SocialService.h"
#include "Services/Account/UpdateService.h"
#include "Services/Automation/NetworkWatch.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Download/ReleaseSearchEngine.h"
#include "Services/Download/SharedDownloadService.h"
#include "Services/Network/ImageCache.h"
#include "Services/Playback/NativePlayer.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Services/Subtitles/SubtitleService.h"
#include "Services/TV/GrandEcran.h"
#include "Store/LibraryStore.h"

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// The screens' one way to the services: the singleton `App` is the composition root the program
/// made for that engine, with one property per service and the navigation state.
struct AppSingleton
{
    Q_GADGET
    QML_FOREIGN(AppContainer)
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON

public:
    /// Makes `container` the `App` of `engine`; before any file of the module is loaded.
    static void install(QQmlEngine& engine, AppContainer& container);
    /// Called by the engine; the container stays the program's (never owned by QML).
    static AppContainer* create(QQmlEngine* engine, QJSEngine* scriptEngine);
};

// The services' types, reached through `App` and never made by a screen.

struct AppSettingsType
{
    Q_GADGET
    QML_FOREIGN(AppSettings)
    QML_NAMED_ELEMENT(AppSettings)
    QML_UNCREATABLE("Les réglages viennent de App.settings.")
};

struct AccountServiceType
{
    Q_GADGET
    QML_FOREIGN(AccountService)
    QML_NAMED_ELEMENT(AccountService)
    QML_UNCREATABLE("Le compte vient de App.account.")
};

struct SocialServiceType
{
    Q_GADGET
    QML_FOREIGN(SocialService)
    QML_NAMED_ELEMENT(SocialService)
    QML_UNCREATABLE("Le profil vient de App.social.")
};

struct AppStateType
{
    Q_GADGET
    QML_FOREIGN(AppState)
    QML_NAMED_ELEMENT(AppState)
    QML_UNCREATABLE("L'état de navigation vient de App.appState.")
};

struct ImageCacheType
{
    Q_GADGET
    QML_FOREIGN(ImageCache)
    QML_NAMED_ELEMENT(ImageCache)
    QML_UNCREATABLE("Le cache d'images vient de App.images.")
};

struct LibraryStoreType
{
    Q_GADGET
    QML_FOREIGN(LibraryStore)
    QML_NAMED_ELEMENT(LibraryStore)
    QML_UNCREATABLE("La médiathèque vient de App.store.")
};

struct PlaybackCoordinatorType
{
    Q_GADGET
    QML_FOREIGN(PlaybackCoordinator)
    QML_NAMED_ELEMENT(PlaybackCoordinator)
    QML_UNCREATABLE("Le coordinateur de lecture vient de App.playback.")
};

struct NativePlayerType
{
    Q_GADGET
    QML_FOREIGN(NativePlayer)
    QML_NAMED_ELEMENT(NativePlayer)
    QML_UNCREATABLE("Le lecteur vient de App.player.")
};

struct DownloadEngineType
{
    Q_GADGET
    QML_FOREIGN(DownloadEngine)
    QML_NAMED_ELEMENT(DownloadEngine)
    QML_UNCREATABLE("Le moteur de téléchargement vient de App.downloads.")
};

struct ReleaseSearchEngineType
{
    Q_GADGET
    QML_FOREIGN(ReleaseSearchEngine)
    QML_NAMED_ELEMENT(ReleaseSearchEngine)
    QML_UNCREATABLE("Le registre des indexeurs vient de App.releaseSearch.")
};

struct ReleaseSourceClientsType
{
    Q_GADGET
    QML_FOREIGN(ReleaseSourceClients)
    QML_NAMED_ELEMENT(ReleaseSourceClients)
    QML_UNCREATABLE("Les clients des sources viennent de App.releaseSources.")
};

struct SubtitleServiceType
{
    Q_GADGET
    QML_FOREIGN(SubtitleService)
    QML_NAMED_ELEMENT(SubtitleService)
    QML_UNCREATABLE("Le service des sous‑titres vient de App.subtitles.")
};

struct GrandEcranType
{
    Q_GADGET
    QML_FOREIGN(GrandEcran)
    QML_NAMED_ELEMENT(GrandEcran)
    QML_UNCREATABLE("Le grand écran vient de App.grandEcran.")
};

struct UpdateServiceType
{
    Q_GADGET
    QML_FOREIGN(UpdateService)
    QML_NAMED_ELEMENT(UpdateService)
    QML_UNCREATABLE("Le service des mises à jour vient de App.updates.")
};

struct ActivityServiceType
{
    Q_GADGET
    QML_FOREIGN(ActivityService)
    QML_NAMED_ELEMENT(ActivityService)
    QML_UNCREATABLE("L'activité des amis vient de App.activity.")
};

struct SharedDownloadServiceType
{
    Q_GADGET
    QML_FOREIGN(SharedDownloadService)
    QML_NAMED_ELEMENT(SharedDownloadService)
    QML_UNCREATABLE("Les téléchargements à deux viennent de App.sharedDownloads.")
};

struct NetworkWatchType
{
    Q_GADGET
    QML_FOREIGN(NetworkWatch)
    QML_NAMED_ELEMENT(NetworkWatch)
    QML_UNCREATABLE("Le réseau actuel vient de App.networkWatch.")
};

// Values the services publish.

struct BannerMessageType
{
    Q_GADGET
    QML_FOREIGN(BannerMessage)
    QML_VALUE_TYPE(bannerMessage)
};

struct LibraryPhaseType
{
    Q_GADGET
    QML_FOREIGN(LibraryPhase)
    QML_VALUE_TYPE(libraryPhase)
};

struct SidebarSelectionType
{
    Q_GADGET
    QML_FOREIGN(SidebarSelection)
    QML_VALUE_TYPE(sidebarSelection)
};

struct AppRouteType
{
    Q_GADGET
    QML_FOREIGN(AppRoute)
    QML_VALUE_TYPE(appRoute)
};

namespace SidebarSectionType {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Sidebar)
QML_NAMED_ELEMENT(Sidebar)
} // namespace SidebarSectionType
