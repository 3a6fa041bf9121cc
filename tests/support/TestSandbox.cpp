/*
 * Redirects HOME and the XDG variables to folders in a temporary directory, and restores the
 * earlier values on destruction. The environment belongs to the whole process, so the redirection
 * is visible outside the test's own code too.
 */
#include "TestSandbox.h"

#include <QDir>
#include <QFileInfo>

TestSandbox::TestSandbox()
{
    set("HOME", home());
    set("XDG_DATA_HOME", dataHome());
    set("XDG_CONFIG_HOME", configHome());
    set("XDG_CACHE_HOME", cacheHome());
    for (const QString& folder : {home(), dataHome(), configHome(), cacheHome()})
        QDir().mkpath(folder);
}

TestSandbox::~TestSandbox()
{
    for (const auto& [name, value] : m_saved) {
        // No value means the variable was not set before, so it is removed, not left empty.
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QString TestSandbox::home() const { return m_dir.path() + QStringLiteral("/home"); }
QString TestSandbox::dataHome() const { return home() + QStringLiteral("/.local/share"); }
QString TestSandbox::configHome() const { return home() + QStringLiteral("/.config"); }
QString TestSandbox::cacheHome() const { return home() + QStringLiteral("/.cache"); }

QString TestSandbox::path(const QString& relative) const
{
    const QString full = m_dir.path() + QLatin1Char('/') + relative;
    // Creates the parent only: "a/b.txt" makes folder "a" but no file.
    QDir().mkpath(QFileInfo(full).absolutePath());
    return full;
}

void TestSandbox::set(const char* name, const QString& value)
{
    // Saves only the first time, so setting a variable twice still restores the original.
    if (!m_saved.contains(name))
        m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    qputenv(name, value.toLocal8Bit());
}
