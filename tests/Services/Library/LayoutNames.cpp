// How each convention names a title's files and its own folder: the media servers' guides, the
// download managers' default formats, scene and P2P releases, anime release groups, download sites'
// prefixes, disc rippers and phones (docs/layout-conventions.md).
#include "LayoutTables.h"

using namespace Qt::StringLiterals;

namespace LayoutTables {

namespace NameForms {

const QString Dot = u"."_s;
const QString Dash = u"-"_s;

const QList<NameForm> Films {
    // Plex's, Jellyfin's and Emby's guides.
    { u"media servers"_s, u"Title (Year)"_s, u"{title} ({year})"_s, u"{title} ({year})"_s },
    { u"media servers"_s, u"Plex's TMDB id"_s, u"{title} ({year}) {tmdb-872585}"_s,
        u"{title} ({year}) {tmdb-872585}"_s },
    { u"media servers"_s, u"Jellyfin's IMDb id"_s, u"{title} ({year}) [imdbid-tt0468569]"_s,
        u"{title} ({year}) [imdbid-tt0468569]"_s },
    { u"media servers"_s, u"Plex's edition"_s, u"{title} ({year}) {edition-Director's Cut}"_s, u"{title} ({year})"_s },
    // Radarr's default and recommended formats, its title with the article after it, FileBot's.
    { u"download managers"_s, u"Radarr's default"_s, u"{title} ({year}) Bluray-1080p"_s, u"{title} ({year})"_s },
    { u"download managers"_s, u"Radarr's recommended"_s,
        u"{title} ({year}) {imdb-tt0468569} [Bluray-1080p][DTS 5.1][x264]-GRP"_s,
        u"{title} ({year}) {imdb-tt0468569}"_s },
    { u"download managers"_s, u"Radarr's article after the title"_s, u"{title, the} ({year}) Bluray-1080p"_s,
        u"{title, the} ({year})"_s },
    { u"download managers"_s, u"FileBot's dotted release"_s, u"{title.}.{year}.BluRay.x264-GRP"_s,
        u"{title} ({year})"_s, u"mkv"_s, false, {}, Dot },
    { u"download managers"_s, u"FileBot's year in brackets"_s, u"{title} [{year}] 1080p AC3"_s, u"{title} [{year}]"_s },
    // Scene releases, named by their folder whatever the group calls the file; a file left as is.
    { u"scene"_s, u"French scene release"_s, u"{title.}.{year}.FRENCH.1080p.BluRay.x264-GRP"_s,
        u"{title.}.{year}.FRENCH.1080p.BluRay.x264-GRP"_s, u"mkv"_s, false, {}, Dot },
    { u"scene"_s, u"a group's short name"_s, u"grp-{title-}-1080p"_s, u"{title.}.{year}.1080p.BluRay.x264-GRP"_s,
        u"mkv"_s, true, {}, Dash },
    { u"scene"_s, u"an obfuscated name"_s, u"a8f3c92e1b7d4f60"_s, u"{title.}.{year}.MULTi.1080p.WEB.H264-GRP"_s,
        u"mkv"_s, true, {}, Dot },
    { .family = u"scene"_s,
        .label = u"a file left as movie"_s,
        .file = u"movie"_s,
        .folder = u"{title} ({year})"_s,
        .needsItsFolder = true,
        .writesWords = false },
    // P2P groups.
    { u"P2P"_s, u"YTS"_s, u"{title} ({year}) [1080p] [YTS.MX]"_s, u"{title} ({year}) [1080p] [YTS.MX]"_s, u"mp4"_s },
    { u"P2P"_s, u"RARBG"_s, u"{title.}.{year}.1080p.BluRay.x264-RARBG"_s, u"{title.}.{year}.1080p.BluRay.x264-RARBG"_s,
        u"mkv"_s, false, {}, Dot },
    { u"P2P"_s, u"GalaxyRG"_s, u"{title.}.{year}.1080p.WEBRip.x265-GalaxyRG[TGx]"_s,
        u"{title.}.{year}.1080p.WEBRip.x265-GalaxyRG[TGx]"_s, u"mkv"_s, false, {}, Dot },
    // An anime group's film.
    { .family = u"anime groups"_s,
        .label = u"a group's film"_s,
        .file = u"[Judas] {title} ({year}) [BD 1080p][HEVC x265 10bit]"_s,
        .folder = u"[Judas] {title} ({year}) [BD 1080p]"_s,
        .animeOnly = true,
        .writesWords = false },
    // French download sites' prefixes.
    { u"download sites"_s, u"Torrent9"_s, u"www.Torrent9.ph - {title.}.{year}.FRENCH.DVDRip.XviD"_s,
        u"{title} ({year})"_s, u"avi"_s, false, {}, Dot },
    { u"download sites"_s, u"OxTorrent"_s, u"[ OxTorrent.be ] {title.}.{year}.MULTi.1080p.WEB.x264"_s,
        u"[ OxTorrent.be ] {title.}.{year}.MULTi.1080p.WEB.x264"_s, u"mkv"_s, false, {}, Dot },
    { u"download sites"_s, u"Cpasbien"_s, u"[Cpasbien.io]{title} {year} FRENCH 720p"_s, u"{title} ({year})"_s },
    // MakeMKV's default template, with no name for the disc, or its label; its folder the disc's.
    { .family = u"disc rippers"_s,
        .label = u"a rip without a disc name"_s,
        .file = u"title_t00"_s,
        .folder = u"{title} ({year})"_s,
        .needsItsFolder = true,
        .writesWords = false },
    { .family = u"disc rippers"_s,
        .label = u"a rip named from the disc's label"_s,
        .file = u"{TITLE_}_t00"_s,
        .folder = u"{TITLE_}"_s,
        .writesWords = false },
    // Phones' cameras, after DCF's names.
    { .family = u"phones"_s,
        .label = u"Android"_s,
        .file = u"VID_20190615_153012"_s,
        .folder = u"{title} ({year})"_s,
        .extension = u"mp4"_s,
        .needsItsFolder = true,
        .writesWords = false },
    { .family = u"phones"_s,
        .label = u"iPhone"_s,
        .file = u"IMG_4521"_s,
        .folder = u"{title} ({year})"_s,
        .extension = u"MOV"_s,
        .needsItsFolder = true,
        .writesWords = false },
    { .family = u"phones"_s,
        .label = u"Pixel"_s,
        .file = u"PXL_20230415_183512345"_s,
        .folder = u"{title} ({year})"_s,
        .extension = u"mp4"_s,
        .needsItsFolder = true,
        .writesWords = false },
};

const QList<NameForm> Shows {
    // Jellyfin's and Kodi's guides.
    { u"media servers"_s, u"Jellyfin's full name"_s, u"{title} ({year}) - S{S}E{E} - {episode}"_s,
        u"{title} ({year})"_s },
    { u"media servers"_s, u"Jellyfin's short name"_s, u"{title} S{S}E{E}"_s, u"{title}"_s },
    { u"media servers"_s, u"Kodi's cross marker"_s, u"{title} - {s}x{E} - {episode}"_s, u"{title}"_s },
    { u"media servers"_s, u"the marker alone"_s, u"S{S}E{E}"_s, u"{title}"_s, u"mkv"_s, true },
    // Sonarr's default standard and anime formats.
    { u"download managers"_s, u"Sonarr's default"_s, u"{title} - S{S}E{E} - {episode} WEBDL-1080p"_s, u"{title}"_s },
    { .family = u"download managers"_s,
        .label = u"Sonarr's anime"_s,
        .file = u"{title} - {EEE} - {episode}"_s,
        .folder = u"{title}"_s,
        .animeOnly = true },
    // Scene and streaming releases and their season packs.
    { u"scene"_s, u"French scene release"_s, u"{title.}.S{S}E{E}.FRENCH.1080p.WEB.x264-GRP"_s, u"{title}"_s, u"mkv"_s,
        false, u"{title.}.S{S}.FRENCH.1080p.WEB.x264-GRP"_s, Dot },
    { u"scene"_s, u"a streaming release"_s, u"{title.}.S{S}E{E}.{episode.}.1080p.AMZN.WEB-DL.DDP5.1.H.264-NTb"_s,
        u"{title}"_s, u"mkv"_s, false, u"{title.}.S{S}.1080p.AMZN.WEB-DL.DDP5.1.H.264-NTb"_s, Dot },
    // Anime release groups and their batches.
    { .family = u"anime groups"_s,
        .label = u"SubsPlease"_s,
        .file = u"[SubsPlease] {title} - {E} (1080p) [A1B2C3D4]"_s,
        .folder = u"{title}"_s,
        .pack = u"[SubsPlease] {title} (01-03) (1080p) [Batch]"_s,
        .animeOnly = true,
        .writesWords = false },
    { .family = u"anime groups"_s,
        .label = u"Erai-raws"_s,
        .file = u"[Erai-raws] {title} - {E} [1080p][Multiple Subtitle][A1B2C3D4]"_s,
        .folder = u"{title}"_s,
        .animeOnly = true,
        .writesWords = false },
    { .family = u"anime groups"_s,
        .label = u"underscores"_s,
        .file = u"[Coalgirls]_{title_}_{E}_(1920x1080_Blu-ray_FLAC)_[A1B2C3D4]"_s,
        .folder = u"{title}"_s,
        .pack = u"[Coalgirls]_{title_}_(1920x1080_Blu-ray_FLAC)"_s,
        .separator = u"_"_s,
        .animeOnly = true,
        .writesWords = false },
    // French download sites' prefixes.
    { u"download sites"_s, u"Torrent9"_s, u"www.Torrent9.ph - {title.}.S{S}E{E}.FRENCH.HDTV.XviD"_s, u"{title}"_s,
        u"avi"_s, false, {}, Dot },
    { u"download sites"_s, u"OxTorrent"_s, u"[ OxTorrent.be ] {title.}.S{S}E{E}.VOSTFR.WEBRIP.x264"_s, u"{title}"_s,
        u"mkv"_s, false, u"[ OxTorrent.be ] {title.}.S{S}.VOSTFR.WEBRIP.x264"_s, Dot },
};

} // namespace NameForms

const QList<NameForm>& filmNames()
{
    return NameForms::Films;
}

const QList<NameForm>& showNames()
{
    return NameForms::Shows;
}

} // namespace LayoutTables
