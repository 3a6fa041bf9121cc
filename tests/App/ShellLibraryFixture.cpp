#include "ShellLibraryFixture.h"

#include "Persistence/VimboDatabase.h"
#include "Store/LibraryStore.h"

#include <QCoroTask>
#include <QUuid>

using namespace Qt::StringLiterals;

QStringList ShellLibraryFixture::fillLibrary()
{
    LibraryStore& store = *container->store();
    // The launch's scan of the (empty) library folders would drop these titles, which have no file
    // there, whenever it ended: the launch happens first, and the window's own launch then does
    // nothing.
    if (hasLibraryFolders)
        QCoro::waitFor(container->bootstrap());
    QStringList films;
    for (const QString& title : { u"Le Comte de Monte-Cristo"_s, u"Anatomie d'une chute"_s, u"La Chimère"_s,
             u"Le Règne animal"_s, u"Les Trois Mousquetaires : D'Artagnan"_s })
        films.append(addMedia(title, MediaKind::movie));
    for (const QString& title : { u"Le Bureau des légendes"_s, u"Dix pour cent"_s, u"Lupin"_s })
        addMedia(title, MediaKind::series);
    QCoro::waitFor(store.reloadFromDatabase());
    dumas = store.createCollection(u"Alexandre Dumas"_s, std::nullopt);
    store.createCollection(u"Soirées d'hiver"_s, std::nullopt);
    store.addToCollection({ films[0], films[4] }, *dumas);
    store.addToFavorites({ films[1], films[2] });
    store.clearBanner();
    return films;
}

QString ShellLibraryFixture::addMedia(const QString& title, MediaKind kind)
{
    Media media;
    media.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    media.kind = kind;
    media.libraryKey = u"/bibliotheque/"_s + media.id;
    media.title = title;
    media.sortTitle = Media::sortKey(title);
    media.addedAt = QDateTime::currentDateTimeUtc();
    media.updatedAt = media.addedAt;
    EXPECT_TRUE(container->database().upsert(media));
    return media.id;
}
