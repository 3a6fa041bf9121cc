#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <atomic>

/// The latest decoded picture of the player, written by libVLC's decoding threads and read by the
/// video item on the GUI thread. libVLC draws into a back buffer; each finished picture becomes
/// the front one, which readers take as an implicitly shared copy.
class VideoFrames : public QObject
{
    Q_OBJECT
public:
    explicit VideoFrames(QObject* parent = nullptr);

    VideoFrames(const VideoFrames&) = delete;
    VideoFrames& operator=(const VideoFrames&) = delete;

    /// The last finished picture (null before the first one).
    [[nodiscard]] QImage latest() const;
    /// Pictures finished since the last `reset()`.
    [[nodiscard]] int frameCount() const { return m_count.load(); }
    /// Video outputs libVLC set up since the last `reset()`: each holds the picture while it is made.
    [[nodiscard]] int outputCount() const { return m_outputs.load(); }
    /// Forgets both counts, so that the next file's first picture can be told apart.
    void reset()
    {
        m_count.store(0);
        m_outputs.store(0);
    }
    /// Lets go of both pictures (16 MB at 1080p) once nothing plays; the next file configures anew.
    void release();

    // Called from libVLC's threads only.
    bool configure(int width, int height);
    [[nodiscard]] void* beginPicture();
    void finishPicture();

Q_SIGNALS:
    /// A new picture is ready (at most one pending notification at a time).
    void frameReady();

private:
    mutable QMutex m_lock;
    QImage m_back;
    QImage m_front;
    std::atomic<int> m_count { 0 };
    std::atomic<int> m_outputs { 0 };
    std::atomic<bool> m_notifyPending { false };
};
