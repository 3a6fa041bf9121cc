// A show's combination laid out: its first season's episodes where the place puts them, with its
// companion in its folder or its season's, another show beside it on a shelf, and its event.
#include "LayoutBuilder.h"

using namespace Qt::StringLiterals;

namespace LayoutGenerator {

using namespace LayoutTables;

namespace ShowLayout {

constexpr qint64 EpisodeMiB = 350;
constexpr qint64 UpgradeMiB = 1200;

/// What the show's rows spell: its folders and how its convention names its episodes.
struct Spelled
{
    QString folder; ///< its own folder's name
    QString showDir; ///< its own folder (or its season pack) in the place; the place when loose
    QString seasonDir; ///< the folder its episodes lie in
    std::optional<int> year; ///< when its own folder's name gives it
};

/// The place's path down to the show's own folder or its season pack.
QString showPart(const QString& path)
{
    for (const QString& folder : { u"{folder}/"_s, u"{pack}/"_s }) {
        const qsizetype at = path.indexOf(folder);
        if (at >= 0)
            return path.first(at + folder.size());
    }
    return path;
}

Spelled spelledShow(const Rows& rows)
{
    Spelled show;
    show.folder = spelled(rows.form.folder, rows.title, true);
    const QString pack = spelled(rows.form.pack, rows.title, false, episodes().first());
    show.showDir = placed(showPart(rows.place.path), show.folder, pack);
    show.seasonDir = placed(rows.place.path, show.folder, pack);
    if (rows.place.path.contains(u"{folder}"_s) && givesYear(rows.form.folder))
        show.year = rows.title.year;
    return show;
}

QString episodeFile(const TitleRow& title, const NameForm& form, const EpisodeSlot& slot)
{
    return spelled(form.file, title, false, slot) + u'.' + form.extension;
}

/// The show's companions: specials and copies are its episodes, extras are no title.
QStringList addCompanions(
    LayoutBuilder& builder, const Rows& rows, const Spelled& show, QList<LayoutCorpus::ShownFile>& episodes)
{
    const QString stem = spelled(rows.form.file, rows.title, false, LayoutTables::episodes().first());
    QStringList noEpisode;
    int special = 0;
    for (const CompanionFile& file : rows.companion.files) {
        const QString path = (rows.companion.inSeason ? show.seasonDir : show.showDir)
            + companionName(file, rows.title, rows.form, stem);
        builder.add(path, file.sizeMiB);
        // A special whose name gives no number takes none: the catalogue's specials are numbered
        // in an order of their own.
        if (file.role == Role::special)
            episodes.append({ path, std::nullopt, 0,
                file.pattern.contains(u"S00E"_s) ? std::optional<qint64>(++special) : std::nullopt });
        else if (file.role == Role::copy)
            episodes.append({ path, std::nullopt, 1, 1 });
        else if (file.role == Role::extra)
            builder.expectNoTitle(path);
        if (file.role == Role::extra || file.role == Role::other || file.role == Role::copy)
            noEpisode.append(path);
    }
    return noEpisode;
}

/// Another show beside it on its shelf, in its own folder when the generated one is in its own.
void addNeighbour(LayoutBuilder& builder, const Rows& rows)
{
    if (rows.place.shelf.isEmpty())
        return;
    QList<LayoutCorpus::ShownFile> files;
    for (int episode = 1; episode <= 2; ++episode) {
        const QString number = u"S01E0"_s + QString::number(episode);
        const QString path = rows.place.ownFolder
            ? rows.place.shelf + u"Engrenages/Saison 1/Engrenages - "_s + number + u".mkv"_s
            : rows.place.shelf + u"Engrenages."_s + number + u".FRENCH.720p.HDTV.x264-GRP.mkv"_s;
        builder.add(path, EpisodeMiB);
        files.append({ path, std::nullopt, 1, episode });
    }
    builder.expect({ { u"Engrenages"_s }, std::nullopt, files });
}

/// A larger copy of the first episode named by another convention (in its own folder, by its other
/// name too) replaces it.
void addUpgrade(LayoutBuilder& builder, const Rows& rows, const Spelled& show, const QString& first)
{
    const NameForm& form = upgradeForm(showNames(), rows.form, rows.title);
    const TitleRow title = rows.place.ownFolder ? otherwiseNamed(rows.title) : rows.title;
    const QString path = show.seasonDir + episodeFile(title, form, episodes().first());
    builder.addLater(path, UpgradeMiB);
    builder.upgrade(0, { first }, { path });
}

} // namespace ShowLayout

Generated generatedShow(const Rows& rows)
{
    using namespace ShowLayout;
    const Spelled show = spelledShow(rows);
    LayoutBuilder builder(MediaKind::series);
    builder.lieIn(rows.place, show.folder);
    QList<LayoutCorpus::ShownFile> files;
    for (const EpisodeSlot& slot : episodes()) {
        const QString path = show.seasonDir + episodeFile(rows.title, rows.form, slot);
        builder.add(path, EpisodeMiB);
        files.append({ path, std::nullopt, slot.season, slot.episode });
    }
    const QString first = files.first().path;
    QStringList leaving = addCompanions(builder, rows, show, files);
    if (rows.place.noTitle) {
        for (const LayoutCorpus::ShownFile& file : files)
            builder.expectNoTitle(file.path);
    } else {
        builder.expect({ shownNames(rows.title), show.year, files });
    }
    addNeighbour(builder, rows);
    // What leaves: the companions no episode holds and the copies, else a watched episode.
    if (rows.event == Event::upgrade)
        addUpgrade(builder, rows, show, first);
    else if (rows.event == Event::leaving)
        builder.leave(!leaving.isEmpty() ? leaving : QStringList { first });
    return builder.finished();
}

} // namespace LayoutGenerator
