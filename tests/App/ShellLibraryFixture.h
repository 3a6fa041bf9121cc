#pragma once

#include "AppContainerFixture.h"
#include "Models/Media.h"
#include "Models/MediaCollection.h"

#include <QStringList>

/// A composition root whose library holds French films and series, two collections and favourites.
class ShellLibraryFixture : public AppContainerFixture
{
protected:
    /// Five films, three series; "Alexandre Dumas" holds two films, "Soirées d'hiver" none; two
    /// films are favourites. Returns the films' identifiers.
    QStringList fillLibrary();
    QString addMedia(const QString& title, MediaKind kind);

    std::optional<MediaCollection> dumas;
};
