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

// libVLC 3's Matroska reader says this, on its input thread, while a seek is being made: the one
// moment a control can be sent from outside that it takes before it reads on.
bool seekUnderWay(const char* module, const char* format)
{
    constexpr char SeekLine[] = "seek: preroll";
    return module && format && std::strcmp(module, "mkv") == 0
        && std::strncmp(format, SeekLine, sizeof SeekLine - 1) == 0;
}

} // namespace

void VlcInstance::onLog(void* data, int level, const libvlc_log_t* context, const char* format, va_list args)
{
    auto* self = static_cast<VlcInstance*>(data);
    const char* module = nullptr;
    const char* file = nullptr;
    unsigned line = 0;
    libvlc_log_get_context(context, &module, &file, &line);
    self->runTheSeekFollowUp(module, format);
    const auto known = levelOf(level);
    const bool handled = known && self->m_handler;
    if (!handled && !self->m_witness)
        return;
    const QString text = formatted(format, args);
    if (self->m_witness)
        self->m_witness->engineSaid(module, text);
    if (handled)
        self->m_handler(*known, text);
}

void VlcInstance::runTheSeekFollowUp(const char* module, const char* format)
{
    if (!seekUnderWay(module, format))
        return;
    const std::lock_guard lock(m_followUpLock);
    if (const std::function<void()> followUp = std::exchange(m_seekFollowUp, nullptr))
        followUp();
}

void VlcInstance::followTheNextSeek(std::function<void()> followUp)
{
    const std::lock_guard lock(m_followUpLock);
    m_seekFollowUp = std::move(followUp);
}

std::function<void()> VlcInstance::takeBackTheSeekFollowUp()
{
    const std::lock_guard lock(m_followUpLock);
    return std::exchange(m_seekFollowUp, nullptr);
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
