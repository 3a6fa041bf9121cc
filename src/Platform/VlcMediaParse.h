#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

struct libvlc_media_t;
struct libvlc_event_t;
struct libvlc_media_track_t;
class VlcInstance;

/// The language libVLC read in a track's tags; none when it gives none.
[[nodiscard]] std::optional<QString> vlcTrackLanguage(const libvlc_media_track_t& track);

/// The track languages of a parsed media, as libVLC reports them, in the media's track order.
struct VlcTrackLanguages
{
    QList<std::optional<QString>> audio;
    QList<std::optional<QString>> text;

    bool operator==(const VlcTrackLanguages&) const = default;
};

/// One parse of a local file's container by libVLC, without playback. libVLC reports the end of
/// the parse on its own thread; it is re-emitted as `finished` on this object's thread.
class VlcMediaParse : public QObject
{
    Q_OBJECT
public:
    /// None when libVLC cannot make a media for the path.
    [[nodiscard]] static std::unique_ptr<VlcMediaParse> create(VlcInstance& instance, const QString& path);
    ~VlcMediaParse() override;

    VlcMediaParse(const VlcMediaParse&) = delete;
    VlcMediaParse& operator=(const VlcMediaParse&) = delete;

    /// Queues a local-only parse that libVLC gives up after `timeout`; false when it was not queued.
    [[nodiscard]] bool start(std::chrono::milliseconds timeout);
    /// Stops a parse in progress; `finished` may still follow.
    void cancel();
    /// The track languages once libVLC parsed the file to the end; none when it did not, or when
    /// it found no track at all (libVLC 3 reports a file it could not read as parsed, empty).
    [[nodiscard]] std::optional<VlcTrackLanguages> languages() const;

Q_SIGNALS:
    void finished();

private:
    explicit VlcMediaParse(libvlc_media_t* media);
    static void onEvent(const libvlc_event_t* event, void* self);

    libvlc_media_t* m_media = nullptr;
    bool m_started = false;
};
