#pragma once

#include "Services/Account/CrashDigest.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class UserDefaults;

/// Reads the program's crash reports into digests and remembers which signatures were sent, so that
/// one crash is sent once. A report ("Vimbo-….ips") is two lines of JSON: a header with
/// "app_version" and "timestamp", then a body with "exception", "usedImages", "threads", "cpuType"
/// and "osVersion" (`CrashReportFiles` writes them from the crash handler's records).
namespace CrashReporter {

/// The preference holding the sent signatures, oldest first, at most `SentCapacity`.
inline constexpr char SentSignaturesKey[] = "crashes.sentSignatures";
inline constexpr int SentCapacity = 50;
/// Reports older than this are neither listed nor kept.
inline constexpr qint64 MaxAgeSeconds = 14 * 24 * 3600;
/// The backend's table refuses a digest whose frames take more bytes of UTF-8.
inline constexpr qsizetype MaxFramesBytes = 16384;

/// The reports folder: "DiagnosticReports" in the program's data folder.
[[nodiscard]] QString defaultFolder();

/// The program's reports in `folder` (the default one when empty) modified less than 14 days
/// before `now`, greatest file name first. An unreadable or missing folder gives none.
[[nodiscard]] QStringList recentReports(const QString& folder, const QDateTime& now);

/// The digest of one report's full text, or none when it is not a usable report; `now` stands for
/// a crash time that is missing or unreadable. Its frames are cut to `MaxFramesBytes`.
[[nodiscard]] std::optional<CrashDigest> digest(const QString& text, const QDateTime& now);

/// FNV-1a (64 bits) of "version|exception|frame1|…|frame6", in base 36.
[[nodiscard]] QString signature(const QString& version, const std::optional<QString>& exception,
    const QStringList& frames);

/// A report header's time: "2025-03-01 21:14:05.1234 +0100" exactly.
[[nodiscard]] std::optional<QDateTime> parseDate(const QString& text);

/// Whether the crash was sent, or given up as refused by the backend.
[[nodiscard]] bool wasSent(const QString& signature, const UserDefaults& defaults);
/// Appends the signature unless present, keeping the 50 newest.
void remember(const QString& signature, UserDefaults& defaults);

} // namespace CrashReporter
