/*
 * Judges lists of titles and answers in text, where an empty string means nothing to report.
 * Titles are matched by their files first: `signature` turns a file list into an order-free key,
 * and `compared` looks expected titles up by it before checking name and year. `sameLibrary` is
 * stricter and compares whole described lines, names included. `sharedEpisodes` and `recordOf` go
 * by file path instead.
 */
#include "LayoutVerdicts.h"

#include "Models/Text.h"

#include <map>

using namespace Qt::StringLiterals;

namespace LayoutGenerator {

using LayoutCorpus::ShownFile;
using LayoutCorpus::ShownTitle;

namespace Verdicts {

namespace {

QString fileText(const ShownFile& file, MediaKind kind)
{
    // With an empty name the description opens with ": ", and those two characters are cut to
    // leave the file's own text.
    return LayoutCorpus::describedTitle({}, { file }, kind).sliced(2);
}

/// A title's files one a line in one order: files of one episode have none.
QString signature(const QList<ShownFile>& files, MediaKind kind)
{
    QStringList texts;
    for (const ShownFile& file : files)
        texts.append(fileText(file, kind));
    texts.sort();
    return texts.join(u'\n');
}

QString described(const QString& name, const QList<ShownFile>& files, MediaKind kind)
{
    return u"«"_s + name + u"» "_s + signature(files, kind).replace(u'\n', u", "_s);
}

} // namespace

QList<ShownTitle> aliased(QList<ShownTitle> titles, const std::pair<QString, QString>& alias)
{
    // Every path starts with an empty string, so without this return the second path would be put
    // before each of them.
    if (alias.first.isEmpty())
        return titles;
    for (ShownTitle& title : titles) {
        for (ShownFile& file : title.files) {
            // A plain text prefix: with "Link/" standing for "Films/", "Link/a.mkv" becomes
            // "Films/a.mkv".
            if (file.path.startsWith(alias.first))
                file.path = alias.second + file.path.sliced(alias.first.size());
        }
    }
    return titles;
}

namespace {

/// The no-title files a title holds.
QStringList readAsTitles(const QList<ShownTitle>& given, const Expected& expected)
{
    QStringList read;
    for (const ShownTitle& title : given) {
        for (const ShownFile& file : title.files) {
            if (expected.noTitle.contains(file.path))
                read.append(u"«"_s + file.path + u"» is read in «"_s + title.title + u'»');
        }
    }
    return read;
}

/// Titles exactly as shown, each a line, sorted: what a scan and the database hold compared.
QStringList exactly(const QList<ShownTitle>& titles)
{
    QStringList lines;
    for (const ShownTitle& title : titles)
        lines.append(described(title.title, title.files, title.kind));
    lines.sort();
    return lines;
}

} // namespace

QString compared(const QList<ShownTitle>& given, const Expected& expected, MediaKind kind)
{
    // A multimap, as two titles may have equal signatures. It points into `given`, which outlives
    // it.
    std::multimap<QString, const ShownTitle*> pool;
    for (const ShownTitle& title : given)
        pool.emplace(signature(title.files, kind), &title);
    QStringList missing;
    QStringList wrong = readAsTitles(given, expected);
    for (const ExpectedTitle& title : expected.titles) {
        // A title holding two files where two titles of one file each were expected matches
        // neither: it ends up as one extra against two missing.
        const auto found = pool.find(signature(title.files, kind));
        if (found == pool.end()) {
            missing.append(described(title.names.first(), title.files, kind));
            continue;
        }
        const ShownTitle& shown = *found->second;
        // Any accepted name will do, compared through `nameKey`, so case and punctuation don't
        // count.
        const bool named = std::any_of(title.names.cbegin(), title.names.cend(),
            [&shown](const QString& name) { return nameKey(name) == nameKey(shown.title); });
        if (!named)
            wrong.append(u"«"_s + title.names.first() + u"» named «"_s + shown.title + u'»');
        // Checked when the expected title carries a year; a shown title without one then differs
        // and is reported as "none".
        if (title.year && shown.year != title.year)
            wrong.append(u"«"_s + title.names.first() + u"» dated "_s
                + (shown.year ? QString::number(*shown.year) : u"none"_s) + u" for "_s + QString::number(*title.year));
        // Each given title answers for one expected title at most. What remains in the pool
        // afterwards is extra.
        pool.erase(found);
    }
    QStringList extra;
    for (const auto& [key, title] : pool)
        extra.append(described(title->title, title->files, kind));
    if (!missing.isEmpty() || !extra.isEmpty())
        wrong.prepend(u"gave ["_s + extra.join(u" | "_s) + u"] for ["_s + missing.join(u" | "_s) + u']');
    return wrong.join(u"; "_s);
}

QString sharedEpisodes(const QList<ShownTitle>& stored, const Expected& expected)
{
    // The season and episode expected of each path, with -1 where there is none.
    std::map<QString, std::pair<qint64, qint64>> named;
    for (const ExpectedTitle& title : expected.titles) {
        for (const ShownFile& file : title.files)
            named[file.path] = { file.season.value_or(-1), file.episode.value_or(-1) };
    }
    QStringList shared;
    for (const ShownTitle& title : stored) {
        std::map<std::pair<qint64, qint64>, QStringList> bySlot;
        for (const ShownFile& file : title.files)
            bySlot[{ file.season.value_or(-1), file.episode.value_or(-1) }].append(file.path);
        for (const auto& [slot, files] : bySlot) {
            // Several files may sit on one episode when each is expected exactly there, as copies
            // would be. If one of two files on 1x2 is unknown or expected elsewhere, both are
            // listed as sharing 1x2.
            const bool allName = std::all_of(files.cbegin(), files.cend(), [&](const QString& path) {
                const auto found = named.find(path);
                return found != named.end() && found->second == slot;
            });
            if (files.size() > 1 && !allName)
                shared.append(files.join(u" and "_s) + u" share "_s + QString::number(slot.first) + u'x'
                    + QString::number(slot.second));
        }
    }
    return shared.join(u"; "_s);
}

QString sameLibrary(const QList<ShownTitle>& stored, const QList<ShownTitle>& read, const QString& what)
{
    const QStringList held = exactly(stored);
    const QStringList wanted = exactly(read);
    QStringList onlyHeld;
    QStringList onlyWanted;
    // `set_difference` needs both ranges sorted, which `exactly` sees to. Repeats count: a line
    // held twice and wanted once is left over once.
    std::set_difference(held.cbegin(), held.cend(), wanted.cbegin(), wanted.cend(), std::back_inserter(onlyHeld));
    std::set_difference(wanted.cbegin(), wanted.cend(), held.cbegin(), held.cend(), std::back_inserter(onlyWanted));
    if (onlyHeld.isEmpty() && onlyWanted.isEmpty())
        return {};
    return u"the library holds ["_s + onlyHeld.join(u" | "_s) + u"] where "_s + what + u" gives ["_s
        + onlyWanted.join(u" | "_s) + u']';
}

QString recordOf(const QList<ShownTitle>& stored, const ExpectedTitle& title)
{
    for (const ShownTitle& shown : stored) {
        for (const ShownFile& file : shown.files) {
            // Paths alone decide, not season or episode, and the first stored title with a match
            // gives the record.
            if (std::any_of(title.files.cbegin(), title.files.cend(),
                    [&file](const ShownFile& own) { return own.path == file.path; }))
                return shown.id;
        }
    }
    return {};
}

} // namespace Verdicts

QString nameKey(const QString& name)
{
    QString key = Text::folded(name);
    // Drops whatever is neither letter nor number, so "9-1-1" and "911" share a key.
    key.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    return key;
}

} // namespace LayoutGenerator
