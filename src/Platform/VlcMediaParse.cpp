/*
 * Wraps one libVLC media from creation to release and reads the languages of its tracks. create
 * makes the media, the constructor listens for the end of the parse, and start queues it; after
 * finished, languages gives the result or none.
 */
#include "Platform/VlcMediaParse.h"

#include "Platform/VlcInstance.h"

#include <QFile>
#include <vlc/vlc.h>

std::optional<QString> vlcTrackLanguage(const libvlc_media_track_t& track)
{
    if (!track.psz_language)
        return std::nullopt;
    return QString::fromUtf8(track.psz_language);
}

std::unique_ptr<VlcMediaParse> VlcMediaParse::create(VlcInstance& instance, const QString& path)
{
    libvlc_media_t* media = libvlc_media_new_path(instance.raw(), QFile::encodeName(path).constData());
    if (!media)
        return nullptr;
    return std::unique_ptr<VlcMediaParse>(new VlcMediaParse(media));
}

VlcMediaParse::VlcMediaParse(libvlc_media_t* media)
    : m_media(media)
{
    // Attached before start can be called, so even a parse that ends at once is heard.
    libvlc_event_attach(libvlc_media_event_manager(m_media), libvlc_MediaParsedChanged, &VlcMediaParse::onEvent, this);
}

VlcMediaParse::~VlcMediaParse()
{
    // Once detached no callback can be running or start for this object; events already posted
    // to it are dropped with it.
    libvlc_event_detach(libvlc_media_event_manager(m_media), libvlc_MediaParsedChanged, &VlcMediaParse::onEvent, this);
    // The media is released last, since both the detach and the stop still use it.
    if (m_started)
        libvlc_media_parse_stop(m_media);
    libvlc_media_release(m_media);
}

bool VlcMediaParse::start(std::chrono::milliseconds timeout)
{
    m_started = libvlc_media_parse_with_options(m_media, libvlc_media_parse_local, int(timeout.count())) == 0;
    return m_started;
}

void VlcMediaParse::cancel()
{
    if (m_started)
        libvlc_media_parse_stop(m_media);
}

std::optional<VlcTrackLanguages> VlcMediaParse::languages() const
{
    // A parse that failed, timed out or was skipped has another status and gives none.
    if (libvlc_media_get_parsed_status(m_media) != libvlc_media_parsed_status_done)
        return std::nullopt;
    VlcTrackLanguages result;
    libvlc_media_track_t** tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(m_media, &tracks);
    // A track without a language still takes its place: two audio tracks of which only the first
    // is tagged "eng" give "eng" and none. Other kinds of track are passed over but count in the
    // check below, so a file with only video gives two empty lists rather than none.
    for (unsigned i = 0; i < count; ++i) {
        if (tracks[i]->i_type == libvlc_track_audio)
            result.audio.append(vlcTrackLanguage(*tracks[i]));
        else if (tracks[i]->i_type == libvlc_track_text)
            result.text.append(vlcTrackLanguage(*tracks[i]));
    }
    if (tracks)
        libvlc_media_tracks_release(tracks, count);
    if (count == 0)
        return std::nullopt;
    return result;
}

void VlcMediaParse::onEvent(const libvlc_event_t*, void* self)
{
    // libVLC's thread: nothing is touched here, the end is handed to the object's thread.
    auto* parse = static_cast<VlcMediaParse*>(self);
    // Queued, so slots run on the object's own thread once its event loop gets there, and
    // languages can be called from them.
    QMetaObject::invokeMethod(parse, &VlcMediaParse::finished, Qt::QueuedConnection);
}
