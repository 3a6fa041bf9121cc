#pragma once

#include "Models/LibraryItem.h"
#include "Models/MediaCollection.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The entries of a title's context menu, decided from the title and the collections when the menu
/// opens: each entry's text and whether it shows.
struct MediaMenu
{
    Q_GADGET
    QML_VALUE_TYPE(mediaMenu)
    Q_PROPERTY(QString playTitle MEMBER playTitle CONSTANT FINAL)
    Q_PROPERTY(bool canPlayNext MEMBER canPlayNext CONSTANT FINAL)
    Q_PROPERTY(QString favoriteTitle MEMBER favoriteTitle CONSTANT FINAL)
    Q_PROPERTY(QString dislikeTitle MEMBER dislikeTitle CONSTANT FINAL)
    Q_PROPERTY(QString watchedTitle MEMBER watchedTitle CONSTANT FINAL)
    Q_PROPERTY(bool showsReset MEMBER showsReset CONSTANT FINAL)
    /// The collections' ids and names, in the store's order; the submenu shows only when not empty.
    Q_PROPERTY(QStringList collectionIDs MEMBER collectionIDs CONSTANT FINAL)
    Q_PROPERTY(QStringList collectionNames MEMBER collectionNames CONSTANT FINAL)
    /// The reveal and delete entries.
    Q_PROPERTY(bool hasPrimaryFile MEMBER hasPrimaryFile CONSTANT FINAL)

public:
    QString playTitle;
    bool canPlayNext = false;
    QString favoriteTitle;
    QString dislikeTitle;
    QString watchedTitle;
    bool marksWatched = true; ///< the watched entry marks every file watched; false: unwatched
    bool showsReset = false;
    QStringList collectionIDs;
    QStringList collectionNames;
    bool hasPrimaryFile = false;

    [[nodiscard]] static MediaMenu of(const LibraryItem& item, const QList<MediaCollection>& collections);
    /// Whether there is progress to reset: a fraction on the poster, or a place the title page
    /// offers to resume from (`resumeProgress`). The poster counts a film's primary file alone (each
    /// part of a film in parts) and no file of unknown duration; the title page resumes any file in progress.
    [[nodiscard]] static bool offersReset(const LibraryItem& item);

    bool operator==(const MediaMenu&) const = default;
};

Q_DECLARE_METATYPE(MediaMenu)
