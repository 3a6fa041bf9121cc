/*
 * Feeds hand-made renamer answers to a report and checks what it tells the user, and when the
 * files still too recent can be tried again. Two builders make the answers, one for what was
 * renamed, the other for what was left. The first test runs a table of cases, adding the answers
 * of each to one report before asking for its banner. The second adds one answer per title and
 * reads back the time to wait for and the titles concerned. Its dates are counted from one fixed
 * instant.
 */
#include "Store/RenameReport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using FileRenamer::Reason;

const QDateTime Now(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);

// The index keeps the names distinct, so renamed(1, 999) gives one file and 999 separate subtitle
// pairs.
FileRenamer::Answer renamed(qsizetype files, qsizetype subtitles = 0)
{
    FileRenamer::Answer answer;
    for (qsizetype index = 0; index < files; ++index)
        answer.outcome.renamed.append({ u"f%1.mkv"_s.arg(index), u"F%1.mkv"_s.arg(index) });
    for (qsizetype index = 0; index < subtitles; ++index)
        answer.companions.insert(u"/f%1.srt"_s.arg(index), u"/F%1.srt"_s.arg(index));
    return answer;
}

// The outcome stays empty, so a report given nothing else opens with "Aucun fichier renommé" when
// asked.
FileRenamer::Answer left(QList<FileRenamer::Left> lefts)
{
    FileRenamer::Answer answer;
    answer.left = std::move(lefts);
    return answer;
}

// What a pass tells: everything when asked, else only what it changed or what failed; a subtitle
// parted from its video is never told as done.
TEST(RenameReportTest, tellsWhatWasDoneAndWhatWasLeftAndWhy)
{
    // The first case lists this same entry three times and expects "3 fichiers": the count goes by
    // entries, not by distinct names.
    const FileRenamer::Left recent { u"a.mkv"_s, Reason::recent, {}, Now.addSecs(100) };
    const struct
    {
        const char* name;
        QList<FileRenamer::Answer> answers;
        bool asked;
        std::optional<BannerMessage::Kind> kind; ///< none: nothing told
        // Of two subtitles beyond the journal, the text quotes the first and adds an ellipsis; a
        // lone name has none.
        QString text;
    } cases[] = {
        { "renamedAndRecent", { renamed(2, 1), left({ recent, recent, recent }) }, true, BannerMessage::Kind::success,
            u"2 fichiers renommés, avec 1 sous‑titre ; 3 fichiers écrits il y a moins de 5 minutes seront renommés "
            u"plus tard."_s },
        { "onlyRecentAfterAScan", { left({ recent, { u"b.mkv"_s, Reason::held } }) }, false, std::nullopt, {} },
        { "onlyRecentAsked", { left({ recent }) }, true, BannerMessage::Kind::info,
            u"Aucun fichier renommé : 1 fichier écrit il y a moins de 5 minutes sera renommé plus tard."_s },
        { "subtitleStrandedAfterAScan",
            { renamed(1),
                left({ { u"alien.mkv"_s, Reason::subtitleStranded, u"alien.fr.srt"_s, std::nullopt,
                    u"Operation not permitted"_s } }) },
            false, BannerMessage::Kind::warning,
            u"1 fichier renommé ; 1 sous‑titre n'a pas pu suivre sa vidéo et garde son ancien nom (« alien.fr.srt » : "
            u"Operation not permitted)."_s },
        { "lastingReasonsAsked",
            { left({ { u"held.mkv"_s, Reason::held }, { u"e1.mkv"_s, Reason::unnumbered },
                { u"e2.mkv"_s, Reason::unnumbered }, { u"x.mkv"_s, Reason::nameTaken } }) },
            true, BannerMessage::Kind::warning,
            u"Aucun fichier renommé : 1 fichier en cours de téléchargement garde son nom ; 2 épisodes sans numéro "
            u"gardent leur nom ; 1 fichier garde son nom, le nouveau (ou celui de son sous‑titre) étant déjà pris "
            u"(« x.mkv »)."_s },
        { "lastingReasonsAfterAScan", { left({ { u"x.mkv"_s, Reason::nameTaken } }) }, false, std::nullopt, {} },
        { "subtitlesBeyondTheJournalAfterAScan",
            { renamed(1, 999),
                left({ { u"alien.mkv"_s, Reason::beyondJournal, u"alien.zu.srt"_s },
                    { u"alien.mkv"_s, Reason::beyondJournal, u"alien.zz.srt"_s } }) },
            false, BannerMessage::Kind::warning,
            u"1 fichier renommé, avec 999 sous‑titres ; 2 sous‑titres gardent leur ancien nom, "
            u"au‑delà de ce que le journal des renommages retient d'un titre (« alien.zu.srt »…)."_s },
    };
    // A fresh report for each case, since answers add up within one: renamed(2, 1) and three
    // recent files make a single sentence.
    for (const auto& c : cases) {
        RenameReport report;
        for (const FileRenamer::Answer& answer : c.answers)
            report.add(u"media"_s, answer);

        const std::optional<BannerMessage> told = report.banner(c.asked, true);

        // Stops the test on a mismatch, because a banner where none was expected would lead to
        // reading an empty kind below.
        ASSERT_EQ(told.has_value(), c.kind.has_value()) << c.name;
        if (!told)
            continue;
        EXPECT_EQ(told->kind(), *c.kind) << c.name;
        EXPECT_EQ(told->text().toStdString(), c.text.toStdString()) << c.name;
    }
}

// The pass for recent files waits for the last of them; a date in the future waits for no pass.
TEST(RenameReportTest, recentFilesAreQuietWhenTheLastOfThemIs)
{
    RenameReport report;
    report.add(u"a"_s, left({ { u"a.mkv"_s, Reason::recent, {}, Now.addSecs(100) } }));
    report.add(u"b"_s, left({ { u"b.mkv"_s, Reason::recent, {}, Now.addSecs(250) } }));
    // Two days ahead, this date is left out of the waiting time, yet its title still counts among
    // the recent ones.
    report.add(u"c"_s, left({ { u"c.mkv"_s, Reason::recent, {}, Now.addDays(2) } }));
    report.add(u"d"_s, left({ { u"d.mkv"_s, Reason::held } }));

    // Of the dates at 100 s, 250 s and two days, the last is set aside and the later of the other
    // two wins.
    EXPECT_EQ(report.quietAt(Now), Now.addSecs(250));
    EXPECT_EQ(report.recentTitles(), (QSet<QString> { u"a"_s, u"b"_s, u"c"_s }));
    // With no recent file there is no time to wait for.
    EXPECT_FALSE(RenameReport().quietAt(Now));
}

} // namespace
