/*
 * Gathers the answers of a renaming pass, title by title, and words them in French for a banner
 * and for the log. Each answer goes through add first; the other methods only read the totals and
 * the list of files left alone, so they can be called in any order afterwards. The Tellings table
 * decides what is said, in which order and how seriously, and both the banner and the log draw on
 * it.
 */
#include "Store/RenameReport.h"

#include "Models/FrenchCount.h"
#include "Models/FrenchText.h"
#include "Platform/LogCategories.h"

#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;
using FileRenamer::Reason;

namespace {

/// How a reason is told: its clause for one file and for several ("%1" is the count), and whether a
/// pass the user did not ask for tells it (what lasts from pass to pass is told when asked only).
struct Telling
{
    Reason reason;
    // Starts with "1" and a space, since log cuts off the first word to reuse the rest without its
    // count.
    const char16_t* one;
    const char16_t* several;
    bool unasked;
    // A failure turns the banner into a warning, has its first file named there and gets a log
    // line for each file.
    bool failure;
};

// The order of the rows is the order of the clauses in the banner. A reason without a row would be
// passed over by both clauses and log.
constexpr Telling Tellings[] = {
    { Reason::recent, u"1 fichier écrit il y a moins de 5 minutes sera renommé plus tard",
        u"%1 fichiers écrits il y a moins de 5 minutes seront renommés plus tard", true, false },
    { Reason::held, u"1 fichier en cours de téléchargement garde son nom",
        u"%1 fichiers en cours de téléchargement gardent leur nom", false, false },
    { Reason::unnumbered, u"1 épisode sans numéro garde son nom", u"%1 épisodes sans numéro gardent leur nom", false,
        false },
    { Reason::severalFiles, u"1 fichier d'un film en plusieurs versions garde son nom",
        u"%1 fichiers de films en plusieurs versions gardent leur nom", false, false },
    { Reason::nameTaken, u"1 fichier garde son nom, le nouveau (ou celui de son sous‑titre) étant déjà pris",
        u"%1 fichiers gardent leur nom, les nouveaux (ou ceux de leurs sous‑titres) étant déjà pris", false, true },
    { Reason::noName, u"1 fichier garde son nom, son titre n'en donnant aucun",
        u"%1 fichiers gardent leur nom, leur titre n'en donnant aucun", false, true },
    { Reason::moveRefused, u"1 fichier n'a pas pu être déplacé", u"%1 fichiers n'ont pas pu être déplacés", true,
        true },
    { Reason::unrecorded, u"1 fichier n'a pas été renommé, faute d'avoir pu noter son renommage",
        u"%1 fichiers n'ont pas été renommés, faute d'avoir pu noter leur renommage", true, true },
    { Reason::subtitleStranded, u"1 sous‑titre n'a pas pu suivre sa vidéo et garde son ancien nom",
        u"%1 sous‑titres n'ont pas pu suivre leur vidéo et gardent leur ancien nom", true, true },
    { Reason::beyondJournal,
        u"1 sous‑titre garde son ancien nom, au‑delà de ce que le journal des renommages retient d'un titre",
        u"%1 sous‑titres gardent leur ancien nom, au‑delà de ce que le journal des renommages retient d'un titre", true,
        true },
};

// The file a failure concerns, named, with the system's word when it gave one.
QString named(const FileRenamer::Left& left)
{
    // When a subtitle is set, it is the file concerned, and the video's own name is left out.
    QString text = FrenchText::quoted(left.subtitle.isEmpty() ? left.filename : left.subtitle);
    if (!left.error.isEmpty())
        text += u" : "_s + left.error;
    return text;
}

} // namespace

void RenameReport::add(const QString& mediaID, const FileRenamer::Answer& answer)
{
    m_renamed += answer.outcome.renamed.size();
    m_subtitles += answer.companions.size();
    m_left.append(answer.left);
    if (std::any_of(answer.left.cbegin(), answer.left.cend(),
            [](const FileRenamer::Left& left) { return left.reason == Reason::recent; }))
        m_recentTitles.insert(mediaID);
}

// The latest moment at which the recently written files become quiet, so that one later pass can
// take them all; empty when there is none to wait for.
std::optional<QDateTime> RenameReport::quietAt(const QDateTime& now) const
{
    std::optional<QDateTime> last;
    for (const FileRenamer::Left& left : m_left) {
        // A time further off than a whole quiet period is ignored, or it would hold back the other
        // files. With a period of 300 seconds, at 12:00, the times 12:02, 12:04 and 12:30 give
        // 12:04. A time already past is kept, so the result can lie before now.
        if (left.reason != Reason::recent || !left.quietAt
            || now.secsTo(*left.quietAt) > FileRenamer::QuietPeriod.count())
            continue;
        last = std::max(last.value_or(*left.quietAt), *left.quietAt);
    }
    return last;
}

qsizetype RenameReport::count(Reason reason) const
{
    return std::count_if(
        m_left.cbegin(), m_left.cend(), [reason](const FileRenamer::Left& left) { return left.reason == reason; });
}

QStringList RenameReport::clauses(bool asked) const
{
    QStringList said;
    for (const Telling& telling : Tellings) {
        const qsizetype counted = count(telling.reason);
        if (counted == 0 || !(asked || telling.unasked))
            continue;
        // The count is filled in before any file name is added, so a "%1" inside a name stays as
        // it is.
        QString clause
            = counted == 1 ? QString::fromUtf16(telling.one) : QString::fromUtf16(telling.several).arg(counted);
        // A failure names the first file it concerns.
        const auto first = std::find_if(m_left.cbegin(), m_left.cend(),
            [&](const FileRenamer::Left& left) { return left.reason == telling.reason; });
        // The count is above 0 here, so the search has found an entry. An ellipsis after the name
        // shows that other files share the reason.
        if (telling.failure)
            clause += u" ("_s + named(*first) + (counted > 1 ? u"…)"_s : u")"_s);
        said.append(clause);
    }
    return said;
}

std::optional<BannerMessage> RenameReport::banner(bool asked, bool anyIdentified) const
{
    const QStringList said = clauses(asked);
    // A pass nobody asked for speaks up only for a renamed file or a failure it may tell. Recent
    // files alone stay silent, although their clause is added once a banner is shown for another
    // cause.
    if (!asked && m_renamed == 0 && std::none_of(std::cbegin(Tellings), std::cend(Tellings), [&](const Telling& t) {
            return t.failure && t.unasked && count(t.reason) > 0;
        }))
        return std::nullopt;
    const bool failed = std::any_of(std::cbegin(Tellings), std::cend(Tellings), [&](const Telling& telling) {
        return telling.failure && (asked || telling.unasked) && count(telling.reason) > 0;
    });
    // A failure outranks success: 12 files renamed and 1 that could not be moved give a warning.
    const BannerMessage::Kind kind = failed ? BannerMessage::Kind::warning
        : m_renamed > 0                     ? BannerMessage::Kind::success
                                            : BannerMessage::Kind::info;
    // Reached only when the user asked: an unasked pass that renamed nothing and got this far has
    // a failure, hence a clause.
    if (m_renamed == 0 && said.isEmpty())
        return BannerMessage(kind,
            anyIdentified ? u"Aucun fichier à renommer : chaque fichier identifié porte déjà son nom."_s
                          : u"Aucun fichier à renommer : aucun titre n'est encore identifié."_s);
    if (m_renamed == 0)
        return BannerMessage(kind, u"Aucun fichier renommé : "_s + said.join(u" ; "_s) + u"."_s);
    QString text = FrenchCount::counted(m_renamed, u"fichier") + u" renommé"_s + FrenchCount::pluralS(m_renamed);
    if (m_subtitles > 0)
        text += u", avec "_s + FrenchCount::counted(m_subtitles, u"sous‑titre");
    for (const QString& clause : said)
        text += u" ; "_s + clause;
    return BannerMessage(kind, text + u"."_s);
}

void RenameReport::log() const
{
    // Failures are logged whether or not the pass was asked for, even those the banner keeps to
    // itself.
    for (const FileRenamer::Left& left : m_left) {
        const auto telling = std::find_if(std::cbegin(Tellings), std::cend(Tellings),
            [&](const Telling& candidate) { return candidate.reason == left.reason; });
        if (telling == std::cend(Tellings) || !telling->failure)
            continue;
        // "1 fichier n'a pas pu être déplacé" is logged as "fichier n'a pas pu être déplacé". The
        // video comes first so that a stranded subtitle, named at the end, can be traced to it.
        qCWarning(lcRenamer).noquote() << "Renommage :" << FrenchText::quoted(left.filename) << "—"
                                       << QString::fromUtf16(telling->one).section(u' ', 1) << "—" << named(left);
    }
    if (m_renamed > 0)
        qCInfo(lcRenamer).noquote() << u"Renommage : "_s + FrenchCount::counted(m_renamed, u"fichier") + u" renommé"_s
                + FrenchCount::pluralS(m_renamed) + u", avec "_s + FrenchCount::counted(m_subtitles, u"sous‑titre");
    // Recent files are no failure, so the loop above skipped them; they get one line in total.
    if (const qsizetype recent = count(Reason::recent); recent > 0)
        qCInfo(lcRenamer).noquote() << u"Renommage : "_s + FrenchCount::counted(recent, u"fichier") + u" écrit"_s
                + FrenchCount::pluralS(recent) + u" il y a moins de 5 minutes, renommé"_s + FrenchCount::pluralS(recent)
                + u" plus tard"_s;
}
