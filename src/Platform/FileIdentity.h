#pragma once

#include <QHash>
#include <QHashFunctions>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct stat;

/// Which real file or folder a path reaches: its device and its node. Two paths reach one file when
/// they give one identity, whatever links, hard links or mounts lead to it; the question is asked
/// here and nowhere else.
struct FileIdentity
{
    quint64 device = 0;
    quint64 node = 0;

    /// What `path` reaches, links followed; none when nothing is there (a link to a disk not
    /// mounted) or it may not be looked at.
    [[nodiscard]] static std::optional<FileIdentity> of(const QString& path);
    /// The same of an open descriptor.
    [[nodiscard]] static std::optional<FileIdentity> ofDescriptor(int descriptor);
    /// From what the system said of a file.
    [[nodiscard]] static FileIdentity fromStat(const struct stat& info);
    /// Whether the two paths reach one file; false when either reaches nothing.
    [[nodiscard]] static bool sameFile(const QString& a, const QString& b);
    /// Of `paths`, those that one of `others` reaches too, by another path: one stat for each path.
    [[nodiscard]] static QSet<QString> reachedByOthers(const QStringList& paths, const QStringList& others);
    /// What each of `paths` reaches, with the path that reached it (the last of several).
    [[nodiscard]] static QHash<FileIdentity, QString> reachedBy(const QStringList& paths);

    bool operator==(const FileIdentity&) const = default;
};

[[nodiscard]] inline size_t qHash(const FileIdentity& identity, size_t seed = 0) noexcept
{
    return qHashMulti(seed, identity.device, identity.node);
}
