#pragma once

#include "Components/SourceBinding.h"
#include "Store/LibraryStore.h"

#include <QPointer>

/// What the profile's header and sheet share of the library: its favourites, which change with the
/// list as a whole or with one title's marks.
namespace ProfileFavorites {

/// Holds `store` in `held`, each change of its favourites sent as `changed` of `receiver`; false
/// when it was already held.
template <typename Receiver>
bool follow(Receiver* receiver, QPointer<LibraryStore>& held, LibraryStore* store, void (Receiver::*changed)())
{
    return rebindSource(receiver, held, store, [receiver, changed](LibraryStore* source) {
        QObject::connect(source, &LibraryStore::itemsChanged, receiver, changed);
        QObject::connect(source, &LibraryStore::itemChanged, receiver, changed);
    });
}

} // namespace ProfileFavorites
