#pragma once

// Layouts combined from the conventions' tables (LayoutTables.h): a title, named by one convention,
// lying in one place, with one companion beside it, and one event after its files arrived. What a
// user expects of each is read from the same rows, never from the scanner: which title each file
// belongs to, its part, its season and episode, which files are no title, which record survives.
#include "LayoutFolder.h"
#include "LayoutTables.h"

namespace LayoutGenerator {

/// What happens once the files arrived (in one pass, and one per pass in both orders).
enum class Event {
    leaving, ///< files leave: extras, copies, a watched episode, or the title itself
    upgrade, ///< a larger copy under another name replaces the title's files, once watched and rated
    unplugged, ///< the disk it lies on is unplugged, then plugged back
};

/// One row of each table.
struct Combination
{
    MediaKind kind = MediaKind::movie;
    qsizetype title = 0;
    qsizetype names = 0;
    qsizetype place = 0;
    qsizetype companion = 0;
    Event event = Event::leaving;
    qsizetype index = 0; ///< its place among every combination
};

/// What a verdict names a combination by: each row's family and label.
struct Labels
{
    QString kind; ///< "films" or "shows"
    QString namesFamily;
    QString names;
    QString placeFamily;
    QString place;
    QString companionFamily;
    QString companion;
    QString title;
    QString event;
};

[[nodiscard]] Labels labelsOf(const Combination& combination);
/// Its labels in one line: "films · media servers: Title (Year) · its own folder · cd1, cd2 · Heat ·
/// files leaving".
[[nodiscard]] QString nameOf(const Combination& combination);
/// The combination a line of `nameOf` names, among all or else made of its rows; none when a label
/// names no row.
[[nodiscard]] std::optional<Combination> combinationNamed(const QString& name);

/// A title as its user expects it: any of its names, its year where its names give one, its files
/// with their parts or episodes.
struct ExpectedTitle
{
    QStringList names;
    std::optional<int> year;
    QList<LayoutCorpus::ShownFile> files;
};

/// What the library holds of the files present.
struct Expected
{
    QList<ExpectedTitle> titles;
    QStringList noTitle; ///< videos that are no title and no episode
};

/// A combination laid out: its files, links, and what the library holds of them.
struct Generated
{
    LayoutCorpus::Layout layout; ///< every file: those present first, then the upgrade's
    qsizetype present = 0; ///< how many files are there from the start
    Expected expected;
    /// The files that leave, in this order: those of the event `leaving`, or the copies an upgrade
    /// replaces.
    QStringList leaving;
    Expected afterLeaving; ///< once they left, after the upgrade arrived
    /// Another path that reaches the same folder, and the path it stands for.
    std::pair<QString, QString> alias;
    /// Below the test's folder: the folder a link leads to, which goes away as a disk unplugged.
    QString disk;
};

[[nodiscard]] const QList<Combination>& allCombinations();
[[nodiscard]] Generated generated(const Combination& combination);

/// Every combination, in an order drawn with `seed`.
[[nodiscard]] QList<Combination> shuffled(quint32 seed);
/// `count` combinations drawn with `seed`, in the order of `allCombinations`; all when more.
[[nodiscard]] QList<Combination> sample(quint32 seed, qsizetype count);

} // namespace LayoutGenerator
