#include "Platform/VlcInstance.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>
#include <vlc/vlc.h>

namespace {

std::optional<VlcLogLevel> levelOf(int level)
{
    switch (level) {
    case LIBVLC_ERROR:
        return VlcLogLevel::Error;
    case LIBVLC_WARNING:
        return VlcLogLevel::Warning;
    default:
        return std::nullopt; // notices and debug lines are not wanted
    }
}

QString formatted(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return {};
    std::vector<char> buffer(std::size_t(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return QString::fromUtf8(buffer.data(), length);
}

// libVLC 3's Matroska reader says the first, on its input thread, while a seek is being made: the
// one moment a control can be sent from outside that it takes before it reads on. A decoder says
// the second as it hands on its first picture at or past a seek's target, after the pictures read
// before it, and right before it empties the video output of those.
struct VlcMomentLine
{
    const char* module;
    const char* start;
};

constexpr std::array<VlcMomentLine, 2> MomentLines { VlcMomentLine { "mkv", "seek: preroll" },
    VlcMomentLine { "main", "end of video preroll" } };

bool says(VlcMoment moment, const char* module, const char* format)
{
    const VlcMomentLine& line = MomentLines[std::size_t(moment)];
    return module && format && std::strcmp(module, line.module) == 0
        && std::strncmp(format, line.start, std::strlen(line.start)) == 0;
}

} // namespace

void VlcInstance::onLog(void* data, int level, const libvlc_log_t* context, const char* format, va_list args)
{
    auto* self = static_cast<VlcInstance*>(data);
    const char* module = nullptr;
    const char* file = nullptr;
    unsigned line = 0;
    libvlc_log_get_context(context, &module, &file, &line);
    self->runTheFollowUps(module, format);
    const auto known = levelOf(level);
    const bool handled = known && self->m_handler;
    if (!handled && !self->m_witness)
        return;
    const QString text = formatted(format, args);
    if (self->m_witness) {
        const char* kind = nullptr;
        const char* header = nullptr;
        std::uintptr_t object = 0;
        libvlc_log_get_object(context, &kind, &header, &object);
        self->m_witness->engineSaid(module, object, text);
    }
    if (handled)
        self->m_handler(*known, text);
}

void VlcInstance::runTheFollowUps(const char* module, const char* format)
{
    for (const VlcMoment moment : { VlcMoment::SeekUnderWay, VlcMoment::SoughtPictureDecoded }) {
        if (!says(moment, module, format))
            continue;
        const std::lock_guard lock(m_followUpLock);
        if (const std::function<void()> followUp = std::exchange(m_followUps[std::size_t(moment)], nullptr))
            followUp();
    }
}

void VlcInstance::followTheNext(VlcMoment moment, std::function<void()> followUp)
{
    const std::lock_guard lock(m_followUpLock);
    m_followUps[std::size_t(moment)] = std::move(followUp);
}

std::function<void()> VlcInstance::takeBack(VlcMoment moment)
{
    const std::lock_guard lock(m_followUpLock);
    return std::exchange(m_followUps[std::size_t(moment)], nullptr);
}

std::unique_ptr<VlcInstance> VlcInstance::create(const QStringList& options, LogHandler handler)
{
    std::vector<QByteArray> encoded;
    std::vector<const char*> arguments;
    for (const QString& option : options)
        encoded.push_back(option.toUtf8());
    for (const QByteArray& option : encoded)
        arguments.push_back(option.constData());
    libvlc_instance_t* instance = libvlc_new(int(arguments.size()), arguments.data());
    if (!instance)
        return nullptr;
    return std::unique_ptr<VlcInstance>(new VlcInstance(instance, std::move(handler)));
}

VlcInstance::VlcInstance(libvlc_instance_t* instance, LogHandler handler)
    : m_instance(instance)
    , m_handler(std::move(handler))
{
    // Must be set before any other thread uses the instance (libVLC's rule).
    libvlc_log_set(m_instance, onLog, this);
}

VlcInstance::~VlcInstance()
{
    if (m_keptUntilExit)
        return;
    libvlc_log_unset(m_instance);
    libvlc_release(m_instance);
}

void VlcInstance::keepUntilExit()
{
    if (std::exchange(m_keptUntilExit, true))
        return;
    libvlc_log_unset(m_instance); // waits for a call under way
}
