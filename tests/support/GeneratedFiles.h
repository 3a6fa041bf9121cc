#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

/// Files that tests and benchmarks make for themselves: media through ffmpeg, compressed bodies.
namespace GeneratedFiles {

/// Runs ffmpeg quietly with `arguments` (after "-v error -y"); true when it succeeded.
[[nodiscard]] bool ffmpeg(const QStringList& arguments);
[[nodiscard]] bool write(const QString& path, const QByteArray& bytes);
/// A Matroska file large enough for the library scanner, its folders made (sparse: it costs no disk).
[[nodiscard]] bool scannableVideo(const QString& path);
/// Why media that ffmpeg should have made is missing, and how to mend it. Tests that need the
/// media fail with it: a missing tool must never pass for a green run.
[[nodiscard]] std::string whyNoMedia();

/// The folder `name` under the build's test data, filled by `make` the first time it is asked
/// for in this build folder. Parallel test processes each fill a copy aside and the first to
/// finish puts it in place. Empty when `make` failed.
[[nodiscard]] QString madeOnce(const QString& name, const std::function<bool(const QDir&)>& make);

/// Raw DEFLATE data (no wrapper).
[[nodiscard]] QByteArray deflated(const QByteArray& plain);
/// A whole gzip member as zlib writes it.
[[nodiscard]] QByteArray gzip(const QByteArray& plain);

} // namespace GeneratedFiles
