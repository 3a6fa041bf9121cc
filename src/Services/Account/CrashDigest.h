#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

/// The digest of one crash report of the program: no file path and no title of the library, fit to
/// be sent to the backend. Equal when every field is.
struct CrashDigest
{
    QString signature; ///< from version, exception and the top six frames
    QString version; ///< the crashed program's; "?" when the report had none
    std::optional<QString> arch;
    std::optional<QString> osVersion;
    std::optional<QString> exception; ///< the signal's name ("SIGSEGV")
    QString frames; ///< at most 12 lines "image symbol" of the crashed thread, joined by "\n", 16 KiB at most
    QDateTime occurredAt;

    bool operator==(const CrashDigest&) const = default;
};
