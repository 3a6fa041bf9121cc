/*
 * Turns pointer times into preview images. A time becomes a key; a cached frame is shown at once,
 * while a missing one waits out the quiet period and then starts a grab, whose frame is cached and
 * shown. A generation counter drops waits that a later miss has overtaken, and at most one grab is
 * pending at a time.
 */
#include "Services/Playback/FrameThumbnailer.h"

#include "Platform/Clock.h"
#include "Platform/LogCategories.h"
#include "Platform/VlcInstance.h"

#include <QPointer>
#include <cmath>
#include <limits>

FrameThumbnailer::FrameThumbnailer(Clock& clock, Options options, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_options(std::move(options))
{
    if (!m_options.makeGrab) {
        m_options.makeGrab = [](VlcInstance& library, const VlcFrameRequest& request) {
            return std::make_unique<VlcFrameGrab>(library, request);
        };
    }
}

FrameThumbnailer::~FrameThumbnailer()
{
    // The grab's decoder is stopped before the library instance it belongs to.
    m_pending.reset();
}

std::optional<int> FrameThumbnailer::keyFor(double seconds)
{
    // Converting a double outside the range of `int` is undefined, so such times are refused
    // before the cast.
    if (!std::isfinite(seconds) || std::abs(seconds) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    const int whole = int(std::trunc(seconds));
    // Both steps round towards zero: -12.5 gives -12, then -10, and times from -9 to 9 share key
    // 0.
    return whole - whole % 10;
}

void FrameThumbnailer::prepare(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_cache.clear();
    setPreview({});
}

void FrameThumbnailer::request(double seconds)
{
    const auto key = keyFor(seconds);
    if (m_path.isEmpty() || !key)
        return;
    if (const auto cached = m_cache.constFind(*key); cached != m_cache.cend()) {
        setPreview(*cached);
        return;
    }
    // With misses at 0 and 40 ms, the first wakes at 70 ms, finds the generation moved on and
    // stops; the second fetches at 110 ms.
    fetchWhenQuiet(++m_waitGeneration, *key);
}

QCoro::Task<> FrameThumbnailer::fetchWhenQuiet(quint64 generation, int key)
{
    // The thumbnailer may be destroyed during the sleep, so the pointer is tested before any
    // member is read.
    QPointer self(this);
    co_await m_clock.sleep(QuietPeriod);
    if (self && generation == m_waitGeneration)
        fetch(key);
}

void FrameThumbnailer::fetch(int key)
{
    VlcInstance* instance = library();
    if (m_path.isEmpty() || !instance)
        return;
    // The previous grab is dropped before the next is made, so a late frame cannot be stored under
    // the new key.
    cancelPending();
    auto grab = m_options.makeGrab(*instance, VlcFrameRequest { m_path, std::chrono::seconds(key), FrameSize });
    if (!grab || !grab->fetch())
        return;
    connect(grab.get(), &VlcFrameGrab::finished, this, &FrameThumbnailer::onFinished);
    connect(grab.get(), &VlcFrameGrab::timedOut, this, [this] { cancelPending(); });
    m_requestedKey = key;
    m_pending = std::move(grab);
}

void FrameThumbnailer::onFinished(const QImage& frame)
{
    // A cancelled grab reports nothing, so the frame is the one of the last key asked for.
    m_cache.insert(m_requestedKey, frame);
    setPreview(frame);
    // Not freed from inside its own signal.
    if (m_pending)
        m_pending.release()->deleteLater();
}

void FrameThumbnailer::clear()
{
    // Without this, a request still asleep could fetch its old key for a file prepared in the
    // meantime.
    ++m_waitGeneration;
    cancelPending();
    setPreview({});
    m_cache.clear();
    m_path.clear();
}

void FrameThumbnailer::cancelPending()
{
    if (!m_pending)
        return;
    // Deletion is deferred because this also runs from the grab's own `timedOut` signal.
    m_pending->cancel();
    m_pending.release()->deleteLater();
}

void FrameThumbnailer::setPreview(const QImage& frame)
{
    // Equal cache keys mean the same shared pixels, so showing a cached frame again emits nothing;
    // two separate decodes count as different even when they look alike.
    if (frame.cacheKey() == m_preview.cacheKey() && frame.isNull() == m_preview.isNull())
        return;
    m_preview = frame;
    Q_EMIT previewChanged();
}

VlcInstance* FrameThumbnailer::library()
{
    // A failed start is remembered too: creation is tried once and the warning logged once, and
    // later calls return null.
    if (!m_libraryTried) {
        m_libraryTried = true;
        m_library
            = VlcInstance::create(QStringList { QStringLiteral("--no-video-title-show"), QStringLiteral("--quiet") }
                + m_options.extraLibraryOptions);
        if (!m_library)
            qCWarning(lcPlayer) << "Aperçus de la frise indisponibles : libVLC refuse de démarrer.";
    }
    return m_library.get();
}
