#pragma once

#include "ClosedToOthers.h"

#include <QFile>
#include <QString>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

/// Root reads every folder: while it lives, a test run as root acts as an ordinary user, who may
/// still walk into `sandbox` (its owner's own files stay readable through that user's rights).
class Unprivileged
{
public:
    explicit Unprivileged(const QString& sandbox)
    {
        if (::geteuid() != 0)
            return;
        ::chmod(QFile::encodeName(sandbox).constData(), 0711);
        // access(2) asks with the real user: both change, the saved one brings root back.
        m_dropped = ::setresuid(NobodyID, NobodyID, 0) == 0;
    }
    ~Unprivileged()
    {
        if (m_dropped)
            (void)::setresuid(0, 0, 0);
    }
    /// Why a test run as root cannot act as an ordinary user in `sandbox`: a folder above it is
    /// closed to other users. Nothing when it can, or when the test is no root's.
    [[nodiscard]] static std::optional<std::string> cannotReach(const QString& sandbox)
    {
        const std::optional<QString> closed = ::geteuid() == 0 ? closedToOthers(sandbox) : std::nullopt;
        if (!closed)
            return std::nullopt;
        return "root enters every folder, and an ordinary user cannot reach the test's: " + closed->toStdString()
            + " is closed to other users (run with TMPDIR in a folder they may pass through)";
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    static constexpr uid_t NobodyID = 65534;
    bool m_dropped = false;
};
