#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class VlcInstance;

/// Tells, without playing a file, which languages its audio and subtitle tracks carry, through
/// the parser of the program's one libVLC instance, giving up after a time-out. Used on the GUI
/// thread; one probe per file path at a time.
class MediaProbe : public QObject
{
    Q_OBJECT
public:
    /// The track languages of a parsed file, in the file's order; an absent tag is a none element.
    /// Empty lists are an answer (a file without such tracks), unlike no answer at all.
    struct Tracks
    {
        QList<std::optional<QString>> audioLanguages;
        QList<std::optional<QString>> subtitleLanguages;

        bool operator==(const Tracks&) const = default;
    };

    /// Gives the libVLC instance, made on first use; none when libVLC cannot start.
    using Library = std::function<VlcInstance*()>;

    explicit MediaProbe(Library library, QObject* parent = nullptr);

    /// None when the file cannot be parsed within `timeout` (logged, with a word for a download
    /// whose start has not arrived), and at once when the path is already being probed.
    [[nodiscard]] QCoro::Task<std::optional<Tracks>> tracks(QString path, std::chrono::milliseconds timeout);
    [[nodiscard]] bool isProbing(const QString& path) const { return m_attentes.contains(path); }

private:
    static void logFailure(const QString& path);

    Library m_library;
    QSet<QString> m_attentes; ///< paths being probed
};
