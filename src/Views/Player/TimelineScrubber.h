#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <algorithm>

class FrameThumbnailer;

/// The rules of the player's timeline: where the played part ends, what a pointer position means in
/// seconds, the drag sequence (hold once, scrub at every step, commit on release) and where the
/// frame preview stands above the bar. It never seeks: its owner decides from its signals. Every
/// hover and drag step asks the thumbnailer for a frame; the thumbnailer throttles.
class TimelineScrubber : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The bar's width in points.
    Q_PROPERTY(double barWidth READ barWidth WRITE setBarWidth NOTIFY geometryChanged FINAL)
    /// Seconds drawn as played; the owner passes the drag time during a drag.
    Q_PROPERTY(double position READ position WRITE setPosition NOTIFY geometryChanged FINAL)
    /// Seconds; the owner passes at least 1.
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY geometryChanged FINAL)
    Q_PROPERTY(FrameThumbnailer* thumbnails READ thumbnails WRITE setThumbnails NOTIFY thumbnailsChanged FINAL)
    Q_PROPERTY(double playedFraction READ playedFraction NOTIFY geometryChanged FINAL)
    Q_PROPERTY(bool isHovering READ isHovering NOTIFY hoverChanged FINAL)
    Q_PROPERTY(double hoverFraction READ hoverFraction NOTIFY hoverChanged FINAL)
    /// Seconds under the hovering pointer.
    Q_PROPERTY(double hoverTime READ hoverTime NOTIFY hoverChanged FINAL)
    /// Where the preview's centre stands, in the bar's coordinates.
    Q_PROPERTY(double previewCentre READ previewCentre NOTIFY hoverChanged FINAL)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged FINAL)

public:
    static constexpr double PreviewWidth = 168; ///< points; the panel adds 6 of padding each side

    explicit TimelineScrubber(QObject* parent = nullptr);

    [[nodiscard]] double barWidth() const { return m_barWidth; }
    void setBarWidth(double width);
    [[nodiscard]] double position() const { return m_position; }
    void setPosition(double seconds);
    [[nodiscard]] double duration() const { return m_duration; }
    void setDuration(double seconds);
    [[nodiscard]] FrameThumbnailer* thumbnails() const;
    void setThumbnails(FrameThumbnailer* thumbnails);

    [[nodiscard]] double playedFraction() const { return clamped(m_position / m_duration); }
    [[nodiscard]] bool isHovering() const { return m_hover >= 0; }
    [[nodiscard]] double hoverFraction() const { return std::max(m_hover, 0.0); }
    [[nodiscard]] double hoverTime() const { return hoverFraction() * m_duration; }
    [[nodiscard]] double previewCentre() const;
    [[nodiscard]] bool isDragging() const { return m_isDragging; }

    Q_INVOKABLE void hover(double x);
    Q_INVOKABLE void leave();
    /// A step of a drag (a plain click is a drag of one step).
    Q_INVOKABLE void drag(double x);
    Q_INVOKABLE void release(double x);

    /// A ratio kept within 0…1; a negative ratio or one that is not a number gives 0.
    [[nodiscard]] static double clamped(double ratio);

Q_SIGNALS:
    void geometryChanged();
    void thumbnailsChanged();
    void hoverChanged();
    void isDraggingChanged();
    /// At every drag step, with the seconds under the pointer.
    void scrubbed(double seconds);
    /// Once at the end of a drag.
    void committed(double seconds);
    /// Once at the start of a drag.
    void held();

private:
    [[nodiscard]] double timeAt(double x) const { return clamped(x / m_barWidth) * m_duration; }
    void askForFrame(double seconds);

    double m_barWidth = 0;
    double m_position = 0;
    double m_duration = 1;
    double m_hover = -1; ///< negative while the pointer is not over the bar
    bool m_isDragging = false;
    QPointer<FrameThumbnailer> m_thumbnails;
};
