#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <optional>

/// A private HOME with its own XDG data, config and cache folders for one test; the previous
/// environment comes back when it goes out of scope.
class TestSandbox
{
public:
    TestSandbox();
    ~TestSandbox();

    TestSandbox(const TestSandbox&) = delete;
    TestSandbox& operator=(const TestSandbox&) = delete;

    [[nodiscard]] QString root() const { return m_dir.path(); }
    [[nodiscard]] QString home() const;
    [[nodiscard]] QString dataHome() const;
    [[nodiscard]] QString configHome() const;
    [[nodiscard]] QString cacheHome() const;
    /// A path inside the sandbox; parent folders are created.
    [[nodiscard]] QString path(const QString& relative) const;

private:
    void set(const char* name, const QString& value);

    QTemporaryDir m_dir;
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};
