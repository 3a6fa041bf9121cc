// A move to the Trash tells what it did: the files moved, the files left with their reason, and a
// banner whose tone follows the outcome. The sheets share the path; the unfinished files' sheet is
// driven here as the user drives it ("Tout cocher", "Mettre à la corbeille").
#include "DiskLibraryFixture.h"
#include "Maintenance/IncompleteFilesSheet.h"
#include "Maintenance/SheetActions.h"

#include <QSignalSpy>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// U+00A0, which the banners put before a colon or semicolon and inside guillemets. The expected
// texts are compared character for character, so a plain space here fails the tests although both
// strings look alike when printed.
constexpr char16_t NoBreak = u'\u00a0';

/// A folder no file may leave while it lives: read-only for an ordinary user, immutable for root
/// (whom modes do not stop). `locked()` says whether this system allowed either.
class LockedFolder
{
public:
    // The lock is taken on disk at construction, so the folder must already exist and hold its
    // files by then. A failure throws nothing and shows only through locked().
    explicit LockedFolder(QString path)
        : m_path(std::move(path))
    {
        if (::geteuid() != 0) {
            // Mode 0555 drops the write bit and keeps reading and traversal: the files can still
            // be listed and opened, but no entry of the folder can be renamed away or deleted.
            // Only this folder changes, not its subfolders.
            m_locked = ::chmod(QFile::encodeName(m_path).constData(), 0555) == 0;
            return;
        }
        m_locked = setImmutable(true);
    }
    ~LockedFolder()
    {
        // A lock that was never taken leaves nothing to undo, and the folder is not touched.
        if (!m_locked)
            return;
        // Write permission has to come back, or an ordinary user could not delete the files inside
        // once the test is over.
        if (::geteuid() != 0)
            (void)::chmod(QFile::encodeName(m_path).constData(), 0755);
        else
            (void)setImmutable(false);
    }
    // A copy would unlock the folder when the first of the two objects dies, while the other still
    // counts on the lock.
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    [[nodiscard]] bool locked() const { return m_locked; }

private:
    bool setImmutable(bool immutable) const
    {
        // A read-only descriptor is enough for the flag requests, and O_DIRECTORY makes the open
        // fail on anything but a folder.
        const int folder = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
        if (folder < 0)
            return false;
        int flags = 0;
        // The present flags are read first because the set request replaces them all: only the
        // immutable bit may change.
        bool done = ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0;
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // Skipped when the read failed, since writing flags built from 0 would clear the others. A
        // file system without these flags, or a root lacking the capability to set them, ends here
        // as false.
        done = done && ::ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(folder);
        return done;
    }

    QString m_path;
    // True only once the chmod or the ioctl has succeeded; the destructor relies on it.
    bool m_locked = false;
};

QString inGuillemets(const QString& name)
{
    return u"«"_s + NoBreak + name + NoBreak + u"»"_s;
}

TEST(TrashBanner, TellsWhatMovedAndWhatStayedInTheToneOfTheOutcome)
{
    using Reason = TrashFailure::Reason;
    struct Case
    {
        const char* what;
        // Filled in order with the paths moved, the files left with their reason, then the
        // subtitles left with theirs; most rows omit the last list.
        TrashOutcome outcome;
        BannerMessage::Kind kind;
        QString text;
    };
    const QString stays = u" reste en place"_s + NoBreak + u": "_s;
    const QString stay = u" restent en place"_s + NoBreak + u": "_s;
    const QString trashed = u" mis à la corbeille"_s + NoBreak + u"; "_s;
    // The tone is success when nothing stayed, error when no file moved and warning in between,
    // even if a lone subtitle stayed. At most three names are written out: of the five files left
    // in "many stayed", three are named and the rest become "et 2 autres". The hyphen in
    // "sous‑titre" is the non-breaking one, so retyping it with the keyboard's breaks the match.
    const QList<Case> cases {
        { "all moved", { { u"/f/a.mkv"_s, u"/f/b.mkv"_s }, {} }, BannerMessage::Kind::success,
            u"2 fichiers mis à la corbeille."_s },
        { "one moved", { { u"/f/a.mkv"_s }, {} }, BannerMessage::Kind::success, u"1 fichier mis à la corbeille."_s },
        { "some stayed", { { u"/f/a.mkv"_s }, { { u"/ro/b.mkv"_s, Reason::readOnlyFolder } } },
            BannerMessage::Kind::warning,
            u"1 fichier"_s + trashed + u"1 fichier"_s + stays + inGuillemets(u"b.mkv"_s)
                + u" (dossier en lecture seule)."_s },
        { "none moved", { {}, { { u"/ro/a.mkv"_s, Reason::readOnlyFolder }, { u"/d/b.mkv"_s, Reason::held } } },
            BannerMessage::Kind::error,
            u"Aucun fichier"_s + trashed + u"2 fichiers"_s + stay + inGuillemets(u"a.mkv"_s)
                + u" (dossier en lecture seule), "_s + inGuillemets(u"b.mkv"_s)
                + u" (utilisé par un téléchargement)."_s },
        { "a subtitle stayed", { { u"/f/a.mkv"_s }, {}, { { u"/f/a.fr.srt"_s, Reason::held } } },
            BannerMessage::Kind::warning,
            u"1 fichier mis à la corbeille"_s + NoBreak + u"; 1 sous‑titre"_s + stays + inGuillemets(u"a.fr.srt"_s)
                + u" (utilisé par un téléchargement)."_s },
        { "a file and two subtitles stayed",
            { { u"/f/a.mkv"_s }, { { u"/ro/b.mkv"_s, Reason::readOnlyFolder } },
                { { u"/f/a.srt"_s, Reason::refused }, { u"/f/a.en.srt"_s, Reason::held } } },
            BannerMessage::Kind::warning,
            u"1 fichier"_s + trashed + u"1 fichier"_s + stays + inGuillemets(u"b.mkv"_s)
                + u" (dossier en lecture seule)"_s + NoBreak + u"; 2 sous‑titres"_s + stay + inGuillemets(u"a.srt"_s)
                + u" (déplacement refusé par le système), "_s + inGuillemets(u"a.en.srt"_s)
                + u" (utilisé par un téléchargement)."_s },
        { "many stayed",
            { { u"/f/a.mkv"_s, u"/f/b.mkv"_s },
                { { u"/g/1.mkv"_s, Reason::missing }, { u"/g/2.mkv"_s, Reason::refused },
                    { u"/g/3.mkv"_s, Reason::missing }, { u"/g/4.mkv"_s, Reason::missing },
                    { u"/g/5.mkv"_s, Reason::missing } } },
            BannerMessage::Kind::warning,
            u"2 fichiers"_s + trashed + u"5 fichiers"_s + stay + inGuillemets(u"1.mkv"_s) + u" (introuvable), "_s
                + inGuillemets(u"2.mkv"_s) + u" (déplacement refusé par le système), "_s + inGuillemets(u"3.mkv"_s)
                + u" (introuvable) et 2 autres."_s },
    };
    for (const Case& c : cases) {
        const BannerMessage banner = SheetActions::trashBanner(c.outcome);
        EXPECT_EQ(banner.kind(), c.kind) << c.what;
        EXPECT_EQ(banner.text(), c.text) << c.what;
    }
}

class TrashOnDisk : public DiskLibraryFixture<>
{
protected:
    /// "Tout cocher" then "Mettre à la corbeille" on the sheet: the banner it posted, still shown once
    /// the sheet has examined the library again (the rescan's own summary would hide the failures).
    std::optional<BannerMessage> trashEverything()
    {
        IncompleteFilesSheet sheet;
        sheet.setStore(store.get());
        run(sheet.examine());
        sheet.checkAll();
        // Callers must have put exactly two unfinished files in the library. This is an EXPECT
        // because a fatal ASSERT does not compile in a function that returns a value.
        EXPECT_EQ(sheet.checked().size(), 2);
        // Created after the first examination, so that one is not taken for the second, which
        // follows the move.
        QSignalSpy examined(&sheet, &IncompleteFilesSheet::foundChanged);
        const std::optional<BannerMessage> banner = firstBannerOf([&] { sheet.trashChecked(); });
        EXPECT_TRUE(examined.wait(20000)); // after the store's rescan
        const auto shown = [](const std::optional<BannerMessage>& message) {
            return message ? message->text().toStdString() : std::string();
        };
        // Compared as plain strings first, so a failure prints readable texts; the next check
        // compares the banners themselves and tells a missing one from an empty one.
        EXPECT_EQ(shown(store->banner()), shown(banner));
        EXPECT_EQ(store->banner(), banner);
        return banner;
    }
};

TEST_F(TrashOnDisk, AReadOnlyFolderKeepsItsFilesAndTheBannerSaysWhy)
{
    const Media film = addMedia(u"Ran"_s);
    const QString first = addDiskFile(film, u"Films/Ran/un.mkv"_s, zeros()).path;
    const QString second = addDiskFile(film, u"Films/Ran/deux.mkv"_s, zeros()).path;
    settings->setMoviesFolderPath(sandbox.path(u"Films"_s));
    open();
    // Locked only after the files are written, since an ordinary user could not create them in it
    // afterwards. It must outlive trashEverything().
    const LockedFolder locked(sandbox.path(u"Films/Ran"_s));
    if (!locked.locked())
        GTEST_SKIP() << "this file system locks no folder";

    const std::optional<BannerMessage> banner = trashEverything();

    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    ASSERT_TRUE(banner.has_value());
    EXPECT_EQ(banner->kind(), BannerMessage::Kind::error);
    // "deux.mkv" is expected before "un.mkv" although it was added second, so this text also fixes
    // the order in which files are named.
    EXPECT_EQ(banner->text(),
        u"Aucun fichier mis à la corbeille"_s + NoBreak + u"; 2 fichiers restent en place"_s + NoBreak + u": "_s
            + inGuillemets(u"deux.mkv"_s) + u" (dossier en lecture seule), "_s + inGuillemets(u"un.mkv"_s)
            + u" (dossier en lecture seule)."_s);
}

TEST_F(TrashOnDisk, SomeFilesMovedAndTheOthersNamed)
{
    const Media film = addMedia(u"Ran"_s);
    const QString movable = addDiskFile(film, u"Films/Ran/un.mkv"_s, zeros()).path;
    // A lock holds for a whole folder, so the file that must stay needs one of its own; side by
    // side, both would stay and the tone would be error instead of warning.
    const QString kept = addDiskFile(film, u"Films/Verrouillé/deux.mkv"_s, zeros()).path;
    settings->setMoviesFolderPath(sandbox.path(u"Films"_s));
    open();
    const LockedFolder locked(sandbox.path(u"Films/Verrouillé"_s));
    if (!locked.locked())
        GTEST_SKIP() << "this file system locks no folder";

    const std::optional<BannerMessage> banner = trashEverything();

    EXPECT_FALSE(QFile::exists(movable));
    EXPECT_TRUE(QFile::exists(kept));
    ASSERT_TRUE(banner.has_value());
    EXPECT_EQ(banner->kind(), BannerMessage::Kind::warning);
    EXPECT_EQ(banner->text(),
        u"1 fichier mis à la corbeille"_s + NoBreak + u"; 1 fichier reste en place"_s + NoBreak + u": "_s
            + inGuillemets(u"deux.mkv"_s) + u" (dossier en lecture seule)."_s);
}

} // namespace
