#include "Platform/VlcPictureSize.h"

#include "Platform/VlcInstance.h"
#include "Platform/VlcVideoSize.h"

#include <QFile>
#include <condition_variable>
#include <mutex>
#include <vlc/vlc.h>

namespace {

/// libVLC tells the end of a parse from its own thread; the caller's thread waits for it here.
class ParseEnd
{
public:
    static void onEvent(const libvlc_event_t*, void* self)
    {
        auto* end = static_cast<ParseEnd*>(self);
        {
            const std::lock_guard hold(end->m_lock);
            end->m_ended = true;
        }
        end->m_told.notify_all();
    }

    [[nodiscard]] bool waitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock hold(m_lock);
        return m_told.wait_for(hold, timeout, [this] { return m_ended; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_told;
    bool m_ended = false;
};

/// libVLC gives up at the time-out itself; this only covers its telling so.
constexpr std::chrono::milliseconds TellingMargin { 500 };

} // namespace

std::optional<QSize> vlcParsedPictureSize(VlcInstance& instance, const QString& path, std::chrono::milliseconds timeout)
{
    libvlc_media_t* media = libvlc_media_new_path(instance.raw(), QFile::encodeName(path).constData());
    if (!media)
        return std::nullopt;
    ParseEnd end;
    libvlc_event_manager_t* events = libvlc_media_event_manager(media);
    libvlc_event_attach(events, libvlc_MediaParsedChanged, &ParseEnd::onEvent, &end);
    std::optional<QSize> size;
    if (libvlc_media_parse_with_options(media, libvlc_media_parse_local, int(timeout.count())) == 0) {
        const bool ended = end.waitFor(timeout + TellingMargin);
        const libvlc_media_parsed_status_t status = libvlc_media_get_parsed_status(media);
        if (ended && status == libvlc_media_parsed_status_done)
            size = vlcMediaVideoSize(media);
        else if (ended && status == libvlc_media_parsed_status_failed)
            size = QSize(); // read, and nothing libVLC knows inside
        else
            libvlc_media_parse_stop(media);
    }
    // Once detached no callback runs or starts for `end`, which goes with this frame.
    libvlc_event_detach(events, libvlc_MediaParsedChanged, &ParseEnd::onEvent, &end);
    libvlc_media_release(media);
    return size;
}
