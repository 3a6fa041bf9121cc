#include "Platform/VlcInstance.h"

#include <cstdarg>
#include <cstdio>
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

void onLog(void* data, int level, const libvlc_log_t*, const char* format, va_list args)
{
    const auto known = levelOf(level);
    if (!known)
        return;
    const auto& handler = *static_cast<const VlcInstance::LogHandler*>(data);
    handler(*known, formatted(format, args));
}

} // namespace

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
    if (m_handler)
        libvlc_log_set(m_instance, onLog, &m_handler);
}

VlcInstance::~VlcInstance()
{
    if (m_keptUntilExit)
        return;
    if (m_handler)
        libvlc_log_unset(m_instance);
    libvlc_release(m_instance);
}

void VlcInstance::keepUntilExit()
{
    if (std::exchange(m_keptUntilExit, true))
        return;
    if (m_handler)
        libvlc_log_unset(m_instance); // waits for a call under way
}
