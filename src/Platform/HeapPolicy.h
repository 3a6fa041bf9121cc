#pragma once

#include <QFuture>

class QObject;

/// How glibc's heap serves this program: set once at the start of `main()`, before any thread, and
/// handed back to the system when a window that brought threads of its own is gone.
namespace HeapPolicy {

/// glibc raises the size from which a block gets a mapping of its own to the largest block freed
/// so far (up to 32 MiB), and the size from which a heap's free top goes back to the system to
/// twice that. After one film, its pictures (3 to 8 MB each at 1080p) and the windows' drawing
/// buffers then come from the heap of the thread that made them, and stay there once freed: each
/// film's decoding threads left their heaps some 150 MB larger. The threshold is fixed instead, at
/// glibc's own starting value: large blocks come and go with their mappings. The number of heaps
/// stays glibc's (eight per processor): the library's reading threads keep one each.
///
/// For the launch, the main heap grows once by a room of 64 MiB, advised for huge pages: the
/// launch writes tens of megabytes into fresh pages, and a page fault each 4 KiB (some 10,000 on
/// the interface thread) cost more than the work itself. Until `launched()`, the room stays in the
/// heap, free, and large blocks of the interface thread come from it.
void apply();

/// Ends the launch's room: what of it is free at the heap's top goes back to the system, and what
/// stays takes small pages again.
void launched();

/// Gives the free pages inside the heaps back to the system, on the thread pool (a few
/// milliseconds over a large heap, each heap locked in turn).
QFuture<void> giveBack();

/// Gives back once `window` is destroyed: its scene, its render thread's and (for the player) the
/// decoders' memory are free by then, scattered over the heaps.
void giveBackAfter(QObject& window);

} // namespace HeapPolicy
