/*
 * Swaps two images under one lock: configure sizes the back one, beginPicture hands out its
 * pixels, and finishPicture makes it the front and posts frameReady to the object's thread.
 */
#include "Platform/VideoFrames.h"

#include <QMutexLocker>

VideoFrames::VideoFrames(QObject* parent)
    : QObject(parent)
{
}

QImage VideoFrames::latest() const
{
    QMutexLocker lock(&m_lock);
    return m_front;
}

bool VideoFrames::configure(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    m_outputs.fetch_add(1);
    QMutexLocker lock(&m_lock);
    m_back = QImage(width, height, QImage::Format_RGB32);
    m_back.fill(Qt::black);
    return !m_back.isNull();
}

void VideoFrames::release()
{
    QMutexLocker lock(&m_lock);
    m_back = QImage();
    m_front = QImage();
}

void* VideoFrames::beginPicture()
{
    // bits() detaches when a reader still shares this buffer, so a reader never sees it change.
    QMutexLocker lock(&m_lock);
    return m_back.bits();
}

void VideoFrames::finishPicture()
{
    {
        QMutexLocker lock(&m_lock);
        std::swap(m_back, m_front);
        // After the first swap the back is the null front, and after a size change it has the old
        // size; either way a matching one is allocated.
        if (m_back.size() != m_front.size() || m_back.format() != m_front.format())
            m_back = QImage(m_front.size(), m_front.format());
    }
    m_count.fetch_add(1);
    if (m_notifyPending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so a picture finished during a slot posts another
            // notification.
            m_notifyPending.store(false);
            Q_EMIT frameReady();
        },
        Qt::QueuedConnection);
}
