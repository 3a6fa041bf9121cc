/*
 * Runs a private media player for each fetch and hands back one picture from it. fetch builds a
 * Decoder whose callbacks set the size, guard the drawing and pick the picture; the chosen copy is
 * queued to the application's thread, where deliver ends the run and reports it. A frame, a
 * timeout, a cancel, a new fetch and destruction all pass through stopDecoder, which cuts the
 * Decoder off from the grab before the player is stopped in the background.
 */
#include "Platform/VlcFrameGrab.h"

#include "Platform/Background.h"
#include "Platform/VlcInstance.h"
#include "Platform/VlcVideoSize.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <atomic>
#include <cstring>
#include <vlc/vlc.h>

// Shared by the grab and libVLC's decoding threads; it outlives the grab until the media player
// has stopped, so a late callback never reaches freed memory.
struct VlcFrameGrab::Decoder
{
    QPointer<VlcFrameGrab> owner; ///< guarded by `lock`; followed on the GUI thread only
    QSize bounds;
    libvlc_media_player_t* player = nullptr;
    QMutex lock;
    QImage picture;
    bool delivered = false;
    /// Pictures from before this input time are not the frame asked for: libVLC may show the
    /// file's first picture before it applies the start time.
    qint64 earliestTime = 0;
    std::atomic<qint64> inputTime { -1 };

    static void timeChanged(const libvlc_event_t* event, void* opaque)
    {
        static_cast<Decoder*>(opaque)->inputTime.store(event->u.media_player_time_changed.new_time);
    }

    static unsigned format(
        void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches, unsigned* lines)
    {
        auto* self = static_cast<Decoder*>(*opaque);
        // The visible size is preferred, and the size libVLC offers serves when there is none.
        // With bounds of 240 by 135, a 1440 by 1080 source is fitted to 180 by 135.
        QSize source = vlcVisibleVideoSize(self->player);
        if (source.isEmpty())
            source = QSize(int(*width), int(*height));
        const QSize fitted = source.scaled(self->bounds, Qt::KeepAspectRatio);
        if (fitted.isEmpty())
            return 0;
        *width = unsigned(fitted.width());
        *height = unsigned(fitted.height());
        std::memcpy(chroma, "RV32", 4);
        // Four bytes a pixel, which is also the line length of a Format_RGB32 image: a width of
        // 180 gives 720.
        pitches[0] = *width * 4;
        lines[0] = *height;
        QMutexLocker locked(&self->lock);
        self->picture = QImage(fitted, QImage::Format_RGB32);
        return 1;
    }

    static void* lockPicture(void* opaque, void** planes)
    {
        auto* self = static_cast<Decoder*>(opaque);
        // Held until unlockPicture, so the picture is not copied or replaced while libVLC draws
        // into it.
        self->lock.lock();
        planes[0] = self->picture.bits();
        return nullptr;
    }

    static void unlockPicture(void* opaque, void*, void* const*) { static_cast<Decoder*>(opaque)->lock.unlock(); }

    static void display(void* opaque, void*)
    {
        auto* self = static_cast<Decoder*>(opaque);
        QMutexLocker locked(&self->lock);
        // inputTime starts at -1 and earliestTime is at least 0, so pictures are skipped until a
        // time event has come. For a request at 60 s, those shown before 55 s are skipped too.
        if (self->delivered || self->inputTime.load() < self->earliestTime)
            return;
        self->delivered = true;
        // A deep copy, because libVLC goes on drawing into the same buffer while the queued call
        // waits.
        const QImage frame = self->picture.copy();
        // The decoder is reached through the shared pointer the grab holds, never through `self`.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak = self->owner, frame] {
                if (weak)
                    weak->deliver(frame);
            },
            Qt::QueuedConnection);
    }
};

VlcFrameGrab::VlcFrameGrab(VlcInstance& library, VlcFrameRequest request, QObject* parent)
    : QObject(parent)
    , m_library(library)
    , m_request(std::move(request))
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        stopDecoder();
        Q_EMIT timedOut();
    });
}

VlcFrameGrab::~VlcFrameGrab()
{
    stopDecoder();
}

bool VlcFrameGrab::fetch()
{
    // A second fetch drops the first, as m_decoder holds a single run.
    stopDecoder();
    libvlc_media_t* media = libvlc_media_new_path(m_library.raw(), QFile::encodeName(m_request.path).constData());
    if (!media)
        return false;
    // libVLC takes seconds here: 90500 ms becomes ":start-time=90.500".
    const QByteArray start = ":start-time=" + QByteArray::number(double(m_request.at.count()) / 1000.0, 'f', 3);
    for (const QByteArray& option : { start, QByteArray(":no-audio"), QByteArray(":no-spu"),
             QByteArray(":avcodec-hw=none"), QByteArray(":input-fast-seek") })
        libvlc_media_add_option(media, option.constData());
    auto decoder = std::make_shared<Decoder>();
    decoder->owner = this;
    decoder->bounds = m_request.bounds;
    decoder->earliestTime = std::max<qint64>(0, (m_request.at - EarliestKeyFrameLead).count());
    decoder->player = libvlc_media_player_new_from_media(media);
    // The player keeps its own reference to the media, so ours is released whether or not the
    // player was made.
    libvlc_media_release(media);
    if (!decoder->player)
        return false;
    libvlc_event_attach(libvlc_media_player_event_manager(decoder->player), libvlc_MediaPlayerTimeChanged,
        Decoder::timeChanged, decoder.get());
    libvlc_video_set_format_callbacks(decoder->player, Decoder::format, nullptr);
    libvlc_video_set_callbacks(
        decoder->player, Decoder::lockPicture, Decoder::unlockPicture, Decoder::display, decoder.get());
    m_decoder = decoder;
    libvlc_media_player_play(decoder->player);
    m_timeout.start(m_request.timeout);
    return true;
}

void VlcFrameGrab::cancel()
{
    stopDecoder();
}

void VlcFrameGrab::deliver(const QImage& frame)
{
    // A frame may already be queued when a cancel or timeout comes; with no decoder left, it is
    // dropped.
    if (!m_decoder)
        return;
    stopDecoder();
    Q_EMIT finished(frame);
}

void VlcFrameGrab::stopDecoder()
{
    m_timeout.stop();
    // Emptying the member first makes a repeated call do nothing, so the player is stopped and
    // released once.
    std::shared_ptr<Decoder> decoder = std::exchange(m_decoder, nullptr);
    if (!decoder)
        return;
    {
        // display copies owner under the same lock, so a picture chosen after this carries a null
        // pointer and reports nothing.
        QMutexLocker locked(&decoder->lock);
        decoder->owner = nullptr;
    }
    // Stopping waits for libVLC's threads (tens of milliseconds): not on the GUI thread.
    Background::start([decoder] {
        libvlc_media_player_stop(decoder->player);
        libvlc_media_player_release(decoder->player);
    });
}
