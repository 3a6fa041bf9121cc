#pragma once

#include "Platform/VlcFrameGrab.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class VlcInstance;

/// How the thumbnailer makes its library instance and its frame grabs; tests change them.
struct FrameThumbnailerOptions
{
    QStringList extraLibraryOptions; ///< added after the thumbnailer's own
    std::function<std::unique_ptr<VlcFrameGrab>(VlcInstance&, const VlcFrameRequest&)> makeGrab;
};

/// The small still frames the timeline shows above the pointer. Times are grouped in ten-second
/// keys; every frame made for the current file is kept; a new frame is asked for only after 70 ms
/// without another request, so that a sweeping pointer costs one decode. Frames are decoded by a
/// library instance of its own, never the player's. Lives on the GUI thread for the whole run.
class FrameThumbnailer : public QObject
{
    Q_OBJECT
    /// The frame to show; null while none is ready.
    Q_PROPERTY(QImage preview READ preview NOTIFY previewChanged FINAL)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY previewChanged FINAL)

public:
    using Options = FrameThumbnailerOptions;

    static constexpr std::chrono::milliseconds QuietPeriod { 70 };
    static constexpr QSize FrameSize { 240, 135 }; ///< pixels

    explicit FrameThumbnailer(Clock& clock, Options options = {}, QObject* parent = nullptr);
    ~FrameThumbnailer() override;

    FrameThumbnailer(const FrameThumbnailer&) = delete;
    FrameThumbnailer& operator=(const FrameThumbnailer&) = delete;

    [[nodiscard]] QImage preview() const { return m_preview; }
    [[nodiscard]] bool hasPreview() const { return !m_preview.isNull(); }

    /// The file about to play; another file forgets the frames of the last one.
    void prepare(const QString& path);
    /// Shows the frame near `seconds` at once when it was made, else asks for it after the quiet
    /// period. Does nothing before `prepare()`.
    Q_INVOKABLE void request(double seconds);
    /// Forgets the file, its frames and any request.
    void clear();

    /// The ten-second key of a time: whole seconds truncated to a multiple of 10 (59.9 gives 50);
    /// none for a time that is not finite or too large.
    [[nodiscard]] static std::optional<int> keyFor(double seconds);

Q_SIGNALS:
    void previewChanged();

private:
    QCoro::Task<> fetchWhenQuiet(quint64 generation, int key);
    void fetch(int key);
    void onFinished(const QImage& frame);
    void cancelPending();
    void setPreview(const QImage& frame);
    [[nodiscard]] VlcInstance* library();

    Clock& m_clock;
    Options m_options;
    std::unique_ptr<VlcInstance> m_library;
    bool m_libraryTried = false;
    QString m_path;
    std::unique_ptr<VlcFrameGrab> m_pending;
    quint64 m_waitGeneration = 0; ///< moving it on cancels the waiting request
    QHash<int, QImage> m_cache;
    int m_requestedKey = 0;
    QImage m_preview;
};
