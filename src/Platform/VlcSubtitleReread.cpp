#include "Platform/VlcSubtitleReread.h"

#include <utility>

void VlcSubtitleReread::start(std::chrono::milliseconds at)
{
    if (m_step != Step::Idle) {
        m_next = at;
        return;
    }
    m_at = at;
    m_retries = 0;
    readFromTheStart();
}

void VlcSubtitleReread::readFromTheStart()
{
    const std::chrono::milliseconds at = m_at;
    m_controls.standStill();
    m_video = m_controls.selectedVideoTrack();
    if (m_video < 0) {
        m_controls.seekTo(at);
        m_videoBack = true;
        m_step = Step::Seeking;
        m_controls.readOn();
        return;
    }
    m_controls.selectVideoTrack(-1);
    m_step = Step::VideoOff;
}

void VlcSubtitleReread::videoTrackTaken(int id)
{
    if (m_step == Step::VideoOff && id < 0)
        seekWithThePicturesBack();
    else if (m_step == Step::Seeking && id == m_video)
        picturesBack();
}

// Sent from libVLC's own thread as it seeks, the picture track is back before it reads on. Sent from
// here, when its reader said nothing of the seek, it may have read on meanwhile: the pictures then
// came back past their key frame, decoded from none.
void VlcSubtitleReread::picturesBack()
{
    m_videoBack = true;
    if (!readOnBeforeThePicturesCameBack() || m_retries >= MostRetries) {
        m_controls.holdPictures(false);
        m_controls.readOn();
        return;
    }
    ++m_retries;
    readFromTheStart();
}

void VlcSubtitleReread::bufferReported()
{
    if (m_step != Step::Seeking || m_videoBack)
        return;
    ++m_bufferReports;
    m_controls.sendPendingVideoTrack(); // the engine has sought without it
}

// The seek's own report comes first; any other means the engine read blocks without the pictures.
bool VlcSubtitleReread::readOnBeforeThePicturesCameBack() const
{
    return m_bufferReports > 1;
}

// libVLC reads the film on as soon as it has sought: the picture track must be back before it
// reaches the key frame, or the pictures up to the next are decoded from none, grey, and the cue
// is dropped with no video output to draw it on; without sound to pace it, it even reads on to the
// end of the file. Sent on its report of the seek, the picture track came back too late every time;
// sent right after the seek from here, too late whenever this thread was held up for some 20 ms
// between the two: it goes with the seek, to be sent from libVLC's thread. Its reports say whether
// it read on between the two all the same.
void VlcSubtitleReread::seekWithThePicturesBack()
{
    m_controls.holdPictures(true);
    m_controls.seekThenSelectVideoTrack(m_at, m_video);
    m_videoBack = false;
    m_bufferReports = 0;
    m_timeReports = 0;
    m_step = Step::Seeking;
}

void VlcSubtitleReread::timeReported()
{
    if (m_step != Step::Seeking)
        return;
    if (m_videoBack)
        settled();
    else if (++m_timeReports > 1)
        m_controls.sendPendingVideoTrack(); // the first may come from before the seek; not this one
}

void VlcSubtitleReread::settled()
{
    m_step = Step::Idle;
    if (const auto next = std::exchange(m_next, std::nullopt))
        start(*next);
}

void VlcSubtitleReread::cancel()
{
    if (m_step == Step::VideoOff)
        m_controls.selectVideoTrack(m_video);
    else if (m_step == Step::Seeking)
        m_controls.sendPendingVideoTrack();
    m_controls.holdPictures(false);
    m_step = Step::Idle;
    m_next.reset();
}
