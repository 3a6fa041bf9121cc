#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

/// What the library is doing now, as the screens show it.
class LibraryPhase
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT FINAL)
    Q_PROPERTY(QString text READ text CONSTANT FINAL)
    Q_PROPERTY(qint64 done READ done CONSTANT FINAL)
    Q_PROPERTY(qint64 total READ total CONSTANT FINAL)

public:
    enum class Kind {
        scanning, ///< `text` says which step
        enriching, ///< `done` of `total` titles identified
        failed, ///< `text` is shown to the user
        idle,
        needsFolder, ///< no library folder is set or none could be resolved
    };
    Q_ENUM(Kind)

    LibraryPhase() = default;

    [[nodiscard]] static LibraryPhase scanning(QString step) { return {Kind::scanning, std::move(step), 0, 0}; }
    [[nodiscard]] static LibraryPhase enriching(qint64 done, qint64 total) { return {Kind::enriching, {}, done, total}; }
    [[nodiscard]] static LibraryPhase failed(QString text) { return {Kind::failed, std::move(text), 0, 0}; }
    [[nodiscard]] static LibraryPhase idle() { return {}; }
    [[nodiscard]] static LibraryPhase needsFolder() { return {Kind::needsFolder, {}, 0, 0}; }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] qint64 done() const { return m_done; }
    [[nodiscard]] qint64 total() const { return m_total; }
    /// A scan or a metadata refresh is under way.
    [[nodiscard]] bool isBusy() const { return m_kind == Kind::scanning || m_kind == Kind::enriching; }

    bool operator==(const LibraryPhase&) const = default;

private:
    LibraryPhase(Kind kind, QString text, qint64 done, qint64 total)
        : m_kind(kind)
        , m_text(std::move(text))
        , m_done(done)
        , m_total(total)
    {
    }

    Kind m_kind = Kind::idle;
    QString m_text;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

Q_DECLARE_METATYPE(LibraryPhase)
