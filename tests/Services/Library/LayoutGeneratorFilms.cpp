// A film's combination laid out: its file, or its parts, or its copies, where the place puts it,
// with its companion, a film beside it on a shelf, and what its event brings.
#include "LayoutBuilder.h"

using namespace Qt::StringLiterals;

namespace LayoutGenerator {

using namespace LayoutTables;

namespace FilmLayout {

constexpr qint64 FilmMiB = 1400;
constexpr qint64 UpgradeMiB = 9000;

/// The film a shelf holds beside the generated one, named as the media servers' guides say.
const QString Neighbour = u"Gattaca (1997)"_s;

/// What the film's rows spell: where its files lie and how its convention names them.
struct Spelled
{
    QString folder; ///< its own folder's name
    QString dir; ///< the folder its files lie in, with its separator; empty when loose
    QString stem; ///< its file's name without the extension
    std::optional<int> year; ///< when its name or its own folder gives it
};

Spelled spelledFilm(const Rows& rows)
{
    Spelled film;
    film.folder = spelled(rows.form.folder, rows.title, true);
    film.dir = placed(rows.place.path, film.folder);
    film.stem = spelled(rows.form.file, rows.title, false);
    if (givesYear(rows.form.file) || (rows.place.ownFolder && givesYear(rows.form.folder)))
        film.year = rows.title.year;
    return film;
}

QList<CompanionFile> withRole(const Companion& companion, Role role)
{
    QList<CompanionFile> files;
    std::copy_if(companion.files.cbegin(), companion.files.cend(), std::back_inserter(files),
        [role](const CompanionFile& file) { return file.role == role; });
    return files;
}

/// The film's own files: its parts, its copies, or its one file; each with its size.
QList<std::pair<QString, qint64>> ownFiles(const Rows& rows, const Spelled& film)
{
    QList<CompanionFile> own = withRole(rows.companion, Role::part);
    if (own.isEmpty())
        own = withRole(rows.companion, Role::copy);
    if (own.isEmpty())
        return { { film.dir + film.stem + u'.' + rows.form.extension, FilmMiB } };
    QList<std::pair<QString, qint64>> files;
    for (const CompanionFile& file : own)
        files.append({ film.dir + companionName(file, rows.title, rows.form, film.stem), file.sizeMiB });
    return files;
}

ExpectedTitle expectedFilm(const Rows& rows, const Spelled& film, const QList<LayoutCorpus::ShownFile>& files)
{
    return { shownNames(rows.title), film.year, files };
}

/// What the library makes of the film's own files: its parts in order; its copies, the largest
/// when its name or its own folder dates them, else each a film; its one file.
void expectOwnFiles(
    LayoutBuilder& builder, const Rows& rows, const Spelled& film, const QList<std::pair<QString, qint64>>& files)
{
    const bool parts = !withRole(rows.companion, Role::part).isEmpty();
    const bool copies = !parts && files.size() > 1;
    if (copies && !film.year) {
        for (const auto& [path, size] : files)
            builder.expect(expectedFilm(rows, film, { { path } }));
        return;
    }
    if (copies) {
        const auto largest = std::max_element(
            files.cbegin(), files.cend(), [](const auto& a, const auto& b) { return a.second < b.second; });
        builder.expect(expectedFilm(rows, film, { { largest->first } }));
        for (const auto& [path, size] : files) {
            if (path != largest->first)
                builder.expectNoTitle(path);
        }
        return;
    }
    QList<LayoutCorpus::ShownFile> shown;
    for (qsizetype index = 0; index < files.size(); ++index)
        shown.append({ files.at(index).first, files.size() > 1 ? std::optional<qint64>(index + 1) : std::nullopt });
    builder.expect(expectedFilm(rows, film, shown));
}

/// The extras, samples, a disc's other clips and the files that are no video beside the film.
QStringList addCompanions(LayoutBuilder& builder, const Rows& rows, const Spelled& film)
{
    QStringList added;
    for (const CompanionFile& file : rows.companion.files) {
        if (file.role != Role::extra && file.role != Role::other)
            continue;
        const QString path = film.dir + companionName(file, rows.title, rows.form, film.stem);
        builder.add(path, file.sizeMiB);
        if (file.role == Role::extra)
            builder.expectNoTitle(path);
        added.append(path);
    }
    return added;
}

/// A film beside it on its shelf, in its own folder when the generated one is in its own.
QString addNeighbour(LayoutBuilder& builder, const Rows& rows)
{
    if (rows.place.shelf.isEmpty())
        return {};
    const QString path
        = rows.place.shelf + (rows.place.ownFolder ? Neighbour + u'/' : QString()) + Neighbour + u".mkv"_s;
    builder.add(path, FilmMiB);
    builder.expect({ { u"Gattaca"_s }, 1997, { { path } } });
    return path;
}

/// A larger copy named by another convention (in its own folder, by its other name too) replaces
/// the film's files.
void addUpgrade(LayoutBuilder& builder, const Rows& rows, const Spelled& film, const QStringList& replaced)
{
    const NameForm& form = upgradeForm(filmNames(), rows.form, rows.title);
    const TitleRow title = rows.place.ownFolder ? otherwiseNamed(rows.title) : rows.title;
    const QString path = film.dir + spelled(form.file, title, false) + u'.' + form.extension;
    builder.addLater(path, UpgradeMiB);
    builder.upgrade(0, replaced, { path });
}

} // namespace FilmLayout

Generated generatedFilm(const Rows& rows)
{
    using namespace FilmLayout;
    const Spelled film = spelledFilm(rows);
    LayoutBuilder builder(MediaKind::movie);
    builder.lieIn(rows.place, film.folder);
    const QList<std::pair<QString, qint64>> own = ownFiles(rows, film);
    QStringList ownPaths;
    for (const auto& [path, size] : own) {
        builder.add(path, size);
        ownPaths.append(path);
        if (rows.place.noTitle)
            builder.expectNoTitle(path);
    }
    if (!rows.place.noTitle)
        expectOwnFiles(builder, rows, film, own);
    // What leaves: the companions and the copies no title holds, else the film beside it, else itself.
    QStringList leaving = addCompanions(builder, rows, film);
    if (!rows.place.noTitle) {
        std::copy_if(ownPaths.cbegin(), ownPaths.cend(), std::back_inserter(leaving),
            [&builder](const QString& path) { return builder.expected().noTitle.contains(path); });
    }
    const QString neighbour = addNeighbour(builder, rows);
    if (rows.event == Event::upgrade)
        addUpgrade(builder, rows, film, ownPaths);
    else if (rows.event == Event::leaving)
        builder.leave(!leaving.isEmpty() ? leaving : !neighbour.isEmpty() ? QStringList { neighbour } : ownPaths);
    return builder.finished();
}

} // namespace LayoutGenerator
