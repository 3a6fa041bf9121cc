#pragma once

// Shorthands the held-out families write their rows with.
#include "LayoutCorpus.h"

#include <functional>

namespace HeldOutLayouts::Rows {

using LayoutCorpus::Layout;
using LayoutCorpus::Title;

/// A show's file as its title lists it: "path 1x2".
inline QString ep(const QString& path, int season, int episode)
{
    return path + u' ' + QString::number(season) + u'x' + QString::number(episode);
}

/// The files of episodes `from` to `to` of a season, each named by `name` from its number.
inline QStringList eps(int season, int from, int to, const std::function<QString(int)>& name)
{
    QStringList files;
    for (int episode = from; episode <= to; ++episode)
        files.append(ep(name(episode), season, episode));
    return files;
}

/// A number written with `width` digits.
inline QString padded(int number, int width = 2)
{
    return QString::number(number).rightJustified(width, u'0');
}

/// The path of a show's file as its title lists it, without its season and episode.
inline QString pathOf(const QString& shown)
{
    return shown.section(u' ', 0, -2);
}

/// The files of the titles, in the order they list them.
inline QStringList filesOf(const QList<Title>& titles, MediaKind kind)
{
    QStringList files;
    for (const Title& title : titles) {
        for (const QString& file : title.files)
            files.append(kind == MediaKind::series ? pathOf(file) : file);
    }
    return files;
}

/// Films whose files arrive in the order the titles list them.
inline Layout films(const char* what, const QList<Title>& titles)
{
    return { .what = what, .files = filesOf(titles, MediaKind::movie), .titles = titles };
}

/// Films among other files (extras, system folders) that arrive in the order given.
inline Layout films(const char* what, const QStringList& files, const QList<Title>& titles)
{
    return { .what = what, .files = files, .titles = titles };
}

/// One film in one file.
inline Layout film(const char* what, const QString& file, const QString& title, std::optional<int> year = {})
{
    return films(what, { Title { title, { file }, year } });
}

/// Shows whose files arrive in the order the titles list them.
inline Layout shows(const char* what, const QList<Title>& titles)
{
    return { .what = what, .files = filesOf(titles, MediaKind::series), .titles = titles, .kind = MediaKind::series };
}

/// Shows among other files, arriving in the order given.
inline Layout shows(const char* what, const QStringList& files, const QList<Title>& titles)
{
    return { .what = what, .files = files, .titles = titles, .kind = MediaKind::series };
}

/// The layout with files that leave once all have arrived, and the titles then.
inline Layout leaving(Layout layout, const QStringList& files, const QList<Title>& after)
{
    layout.leaving = files;
    layout.afterLeaving = after;
    return layout;
}

/// The layout with its files in MiB, in the order they arrive.
inline Layout sized(Layout layout, const QList<qint64>& sizes)
{
    layout.sizesMiB = sizes;
    return layout;
}

/// The layout with symbolic links made first.
inline Layout linked(Layout layout, const QList<std::pair<QString, QString>>& links)
{
    for (const auto& [path, target] : links)
        layout.links.append({ path, target });
    return layout;
}

/// The layout with its files arriving in another order.
inline Layout arriving(Layout layout, const QStringList& files)
{
    layout.files = files;
    return layout;
}

} // namespace HeldOutLayouts::Rows
