#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// Why one file did not go to the Trash.
struct TrashFailure
{
    enum class Reason {
        held, ///< a download still reads or writes it
        missing, ///< no longer there
        readOnlyFolder, ///< its folder may not be written
        notRegular, ///< a named pipe, a device or a folder now lies where a subtitle file was listed
        keptElsewhere, ///< another path reaches the same file, which the library keeps
        refused, ///< the move failed for another reason
    };

    QString path;
    Reason reason = Reason::refused;

    /// The reason in French, as it reads after the file's name: "dossier en lecture seule".
    [[nodiscard]] QString description() const;
    /// The first files by name with their reasons, then how many more:
    /// "« a.mkv » (dossier en lecture seule), « b.mkv » (introuvable) et 2 autres".
    [[nodiscard]] static QString listed(const QList<TrashFailure>& failed);
    /// How many stayed, counted with `noun` ("fichier", "sous‑titre"), then that list:
    /// "1 sous‑titre reste en place : « a.srt » (introuvable)".
    [[nodiscard]] static QString leftInPlace(const QList<TrashFailure>& failed, QStringView noun);
    /// Files named at most in that list.
    static constexpr qsizetype NamedAtMost = 3;

    bool operator==(const TrashFailure&) const = default;
};

/// What a move of files to the Trash did: the files moved, and those left with their reason.
struct TrashOutcome
{
    QStringList moved;
    QList<TrashFailure> failed;
    QList<TrashFailure> companionsLeft; ///< subtitle files that stayed though their video went

    bool operator==(const TrashOutcome&) const = default;
};
