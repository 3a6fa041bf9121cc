#pragma once

#include "Persistence/BannerMessage.h"
#include "Services/Library/FileRenamer.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

/// What a renaming pass did, gathered title after title, and what the user is told of it: the files
/// renamed, then those left and why, counted ("2 fichiers renommés ; 3 fichiers écrits il y a moins
/// de 5 minutes seront renommés plus tard."); a subtitle parted from its video is named.
class RenameReport
{
public:
    /// Adds what the renamer did with the files of the title `mediaID`.
    void add(const QString& mediaID, const FileRenamer::Answer& answer);

    [[nodiscard]] qsizetype renamed() const { return m_renamed; }
    /// The titles with files left for having been written to lately.
    [[nodiscard]] const QSet<QString>& recentTitles() const { return m_recentTitles; }
    /// When the last of those files has been left alone long enough, seen from `now`; none when there
    /// is none, or when the date of each lies in the future (a clock set wrong: the next pass sees).
    [[nodiscard]] std::optional<QDateTime> quietAt(const QDateTime& now) const;

    /// What the user is told: everything when the user asked for the pass (nothing to rename
    /// included, `anyIdentified` saying why); otherwise what changed or went wrong, or nothing.
    [[nodiscard]] std::optional<BannerMessage> banner(bool asked, bool anyIdentified) const;
    /// Logs each file a failure left, and the subtitles parted from their video.
    void log() const;

private:
    [[nodiscard]] qsizetype count(FileRenamer::Reason reason) const;
    [[nodiscard]] QStringList clauses(bool asked) const;

    qsizetype m_renamed = 0;
    qsizetype m_subtitles = 0;
    QList<FileRenamer::Left> m_left;
    QSet<QString> m_recentTitles;
};
