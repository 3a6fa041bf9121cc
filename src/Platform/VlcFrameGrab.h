#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>

class VlcInstance;

/// What one still frame is asked for.
struct VlcFrameRequest
{
    QString path; ///< a local file
    std::chrono::milliseconds at { 0 }; ///< where in the file
    QSize bounds { 240, 135 }; ///< the picture fits inside, keeping its shape
    std::chrono::milliseconds timeout { std::chrono::seconds(10) };

    bool operator==(const VlcFrameRequest&) const = default;
};

/// One still frame of a file. libVLC 3 has no thumbnailer: a silent media player of its own opens the
/// file at the wanted time, renders into memory, and the first picture it finishes is the frame.
/// Seeking is not precise (the nearest key frame before the time) and decoding never uses the
/// hardware. Results arrive on the GUI thread; the player is stopped and freed off it.
class VlcFrameGrab : public QObject
{
    Q_OBJECT
public:
    /// How far before the asked time the key frame a seek lands on may be; a picture from earlier in
    /// the file was shown before the seek and is skipped (playing on reaches the time at worst).
    static constexpr std::chrono::milliseconds EarliestKeyFrameLead { std::chrono::seconds(5) };

    VlcFrameGrab(VlcInstance& library, VlcFrameRequest request, QObject* parent = nullptr);
    /// Cancels a fetch still running.
    ~VlcFrameGrab() override;

    VlcFrameGrab(const VlcFrameGrab&) = delete;
    VlcFrameGrab& operator=(const VlcFrameGrab&) = delete;

    /// False when no media can be made from the path; nothing is then reported.
    [[nodiscard]] bool fetch();
    /// Nothing is reported after this.
    void cancel();
    [[nodiscard]] const VlcFrameRequest& request() const { return m_request; }

    struct Decoder;

Q_SIGNALS:
    void finished(const QImage& frame);
    void timedOut();

private:
    void deliver(const QImage& frame);
    void stopDecoder();

    VlcInstance& m_library;
    const VlcFrameRequest m_request;
    std::shared_ptr<Decoder> m_decoder;
    QTimer m_timeout;
};
