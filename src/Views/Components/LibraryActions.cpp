/*
 * Carries out what QML asks for a title named by its media id. Most actions look the id up afresh
 * through `item` and hand the title found to the store, the coordinator or the file manager; an id
 * that finds nothing turns them into no-ops. The services are settled once, when an engine creates
 * its singleton: those installed on the engine as a property, else those of the app container.
 */
#include "LibraryActions.h"

#include "AppSingleton.h"
#include "Models/DraggedMedia.h"
#include "Models/FrenchCount.h"
#include "Models/FrenchText.h"
#include "Platform/FileManager.h"
#include "Services/Playback/NativePlayer.h" // the coordinator keeps a QPointer to it
#include "Services/Playback/PlayFromLibrary.h"
#include "Services/Playback/PlaybackCoordinator.h"
#include "Store/LibraryStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QQmlEngine>
#include <algorithm>

namespace {

// Kept on the engine, like the `App` container, so that two engines never share services.
constexpr char ServicesProperty[] = "vimboLibraryActionServices";

// Gives the services a type of their own to travel in a QVariant, from `install` to `create`.
struct InstalledServices
{
    LibraryActions::Services services;
};

} // namespace

Q_DECLARE_METATYPE(InstalledServices)

LibraryActions::LibraryActions(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
}

void LibraryActions::install(QQmlEngine& engine, Services services)
{
    // Read only by `create`: installing again once the singleton exists does not change the
    // services it holds.
    engine.setProperty(ServicesProperty, QVariant::fromValue(InstalledServices { services }));
}

LibraryActions* LibraryActions::create(QQmlEngine* engine, QJSEngine*)
{
    const QVariant installed = engine->property(ServicesProperty);
    // An installed set wins as a whole: a service left null in it is not filled in from the
    // container.
    if (installed.isValid())
        return new LibraryActions(installed.value<InstalledServices>().services, engine);
    AppContainer* app = AppSingleton::create(engine, nullptr);
    // Without a container the object still exists, with null services: its lookups find no title
    // and its actions do nothing.
    if (!app)
        return new LibraryActions({}, engine);
    // Filled by position: the order must stay that of the fields of `Services`.
    return new LibraryActions(
        { app->store(), app->playback(), app->appState(), app->settings(), app->player(), app->social(), app->account(),
            app->watchTogether() },
        engine);
}

// A title found implies a store, which is why the callers use `m_services.store` unchecked once
// they hold one.
std::optional<LibraryItem> LibraryActions::item(const QString& mediaID) const
{
    return m_services.store ? m_services.store->item(mediaID) : std::nullopt;
}

void LibraryActions::open(const QString& mediaID) const
{
    if (m_services.appState)
        m_services.appState->push(AppRoute::media(mediaID));
}

void LibraryActions::play(const QString& mediaID, const QString& fileID) const
{
    const auto title = item(mediaID);
    if (!title || !m_services.playback)
        return;
    // Stays empty when no file of the title has this id; the shared rule then gets no file and
    // chooses by itself.
    std::optional<VideoFile> file;
    const auto found = std::find_if(
        title->files.begin(), title->files.end(), [&](const VideoFile& candidate) { return candidate.id == fileID; });
    if (found != title->files.end())
        file = *found;
    playFromLibrary(*m_services.store, *m_services.playback, *title, file);
}

void LibraryActions::toggleFavorite(const QString& mediaID) const
{
    if (const auto title = item(mediaID))
        m_services.store->toggleFavorite(*title);
}

void LibraryActions::deleteFromDisk(const QString& mediaID) const
{
    if (const auto title = item(mediaID))
        (void)m_services.store->deleteFromDisk(*title); // runs on its own; reports in the banner
}

namespace {

constexpr qsizetype NamedFilesToTrash = 8; // lines the delete dialog holds

} // namespace

QString LibraryActions::filesToTrash(const QString& mediaID) const
{
    const auto title = item(mediaID);
    return title ? filesToTrashText(*title) : QString();
}

QString LibraryActions::filesToTrashText(const LibraryItem& item)
{
    // One file or none needs no list.
    if (item.files.size() < 2)
        return {};
    QStringList lines { QStringLiteral("Ces ") + FrenchCount::counted(item.files.size(), u"fichier")
        + QStringLiteral(" partent à la corbeille\u00a0:") };
    const QList<VideoFile> files = item.sortedFiles();
    // With 11 files, 8 are named here and the last line counts the 3 others. The minimum is needed
    // because `first` must not be asked for more files than the list holds.
    for (const VideoFile& file : files.first(std::min(files.size(), NamedFilesToTrash))) {
        // Parts in "CD1/" and "CD2/" often share one name: their folders tell them apart.
        const bool nameShared = std::count_if(files.begin(), files.end(),
                                    [&file](const VideoFile& other) { return other.filename == file.filename; })
            > 1;
        // The count above includes the file itself, hence more than 1, and covers the whole list:
        // a namesake beyond the 8 lines shown also brings in the folder.
        lines << FrenchText::quoted(nameShared ? QFileInfo(file.path).dir().dirName() + u'/' + file.filename
                                               : file.filename);
    }
    // A whole series would not fit the dialog: its count says the rest.
    if (files.size() > NamedFilesToTrash)
        lines << QStringLiteral("et ") + FrenchCount::counted(files.size() - NamedFilesToTrash, u"autre");
    return lines.join(u'\n');
}

MediaMenu LibraryActions::menu(const QString& mediaID) const
{
    const auto title = item(mediaID);
    return title ? MediaMenu::of(*title, m_services.store->collections()) : MediaMenu {};
}

void LibraryActions::playNext(const QString& mediaID) const
{
    const auto title = item(mediaID);
    // Queuing is the last test, so it is tried only for a title found, and the banner appears only
    // once it has succeeded.
    if (!title || !m_services.playback || !m_services.playback->enqueue(*title))
        return;
    m_services.store->postBanner(
        BannerMessage::Kind::info, FrenchText::quoted(title->media.title) + QStringLiteral(" sera proposé ensuite."));
}

void LibraryActions::toggleDisliked(const QString& mediaID) const
{
    if (const auto title = item(mediaID))
        m_services.store->toggleDisliked(*title);
}

void LibraryActions::toggleWatched(const QString& mediaID) const
{
    // The menu's own rule decides, so the action matches the entry's text: `marksWatched` is true
    // unless all is watched already. The collections have no part in it, so an empty list will do.
    if (const auto title = item(mediaID))
        m_services.store->setWatchedAll(MediaMenu::of(*title, {}).marksWatched, *title);
}

void LibraryActions::resetProgress(const QString& mediaID) const
{
    if (const auto title = item(mediaID))
        m_services.store->resetProgress(*title);
}

void LibraryActions::addToCollection(const QString& mediaID, const QString& collectionID) const
{
    const auto title = item(mediaID);
    if (!title)
        return;
    // Looked up by id at the time of the call: a collection gone since the menu opened matches
    // nothing, and nothing is added.
    for (const MediaCollection& collection : m_services.store->collections()) {
        if (collection.id == collectionID)
            m_services.store->add(*title, collection);
    }
}

void LibraryActions::refreshMetadata(const QString& mediaID) const
{
    // The id goes straight into the scope without a lookup of the title, so the store has to be
    // checked here.
    if (m_services.store)
        (void)m_services.store->refreshMetadata(MetadataScope::single(mediaID)); // runs on its own
}

void LibraryActions::reveal(const QString& mediaID) const
{
    const auto title = item(mediaID);
    if (!title)
        return;
    if (const auto file = title->primaryFile())
        FileManager::showItem(file->path);
}

QString LibraryActions::dragPayload(const QString& mediaID)
{
    return QString::fromUtf8(DraggedMedia { mediaID }.encoded());
}

QStringList LibraryActions::droppedMediaIDs(const QString& payload)
{
    const auto dropped = DraggedMedia::decode(payload.toUtf8());
    return dropped ? QStringList { dropped->mediaID } : QStringList {};
}
