#include "Platform/Clock.h"
#include "Services/Library/FilenameParser.h"

#include <atomic>

using namespace Qt::StringLiterals;

namespace FilenameParser {

namespace {

std::atomic<int> s_yearLimit { 0 };

int yearLimitFrom(const Clock& clock)
{
    return clock.now().toLocalTime().date().year() + 1;
}

} // namespace

const QSet<QString>& junkTokens()
{
    static const QSet<QString> words = {
        u"480p"_s,
        u"576p"_s,
        u"720p"_s,
        u"1080p"_s,
        u"1080i"_s,
        u"2160p"_s,
        u"4k"_s,
        u"8k"_s,
        u"uhd"_s,
        u"fhd"_s,
        u"bluray"_s,
        u"bdrip"_s,
        u"brrip"_s,
        u"bdremux"_s,
        u"remux"_s,
        u"webrip"_s,
        u"webdl"_s,
        u"web-dl"_s,
        u"bdmux"_s,
        u"hdrip"_s,
        u"hdtv"_s,
        u"dvdrip"_s,
        u"dvdscr"_s,
        u"dvdr"_s,
        u"vhsrip"_s,
        u"sdtv"_s,
        u"pdtv"_s,
        u"camrip"_s,
        u"hdlight"_s,
        u"microhd"_s,
        u"bdlight"_s,
        u"untouched"_s,
        u"x264"_s,
        u"x265"_s,
        u"h264"_s,
        u"h265"_s,
        u"hevc"_s,
        u"avc"_s,
        u"xvid"_s,
        u"divx"_s,
        u"av1"_s,
        u"vp9"_s,
        u"aac"_s,
        u"aac2"_s,
        u"ac3"_s,
        u"eac3"_s,
        u"ddp5"_s,
        u"dd5"_s,
        u"dts"_s,
        u"dtshd"_s,
        u"truehd"_s,
        u"atmos"_s,
        u"flac"_s,
        u"opus"_s,
        u"10bit"_s,
        u"8bit"_s,
        u"12bit"_s,
        u"hdr"_s,
        u"hdr10"_s,
        u"dovi"_s,
        u"sdr"_s,
        u"hlg"_s,
        u"multi"_s,
        u"vff"_s,
        u"vfq"_s,
        u"vfi"_s,
        u"vost"_s,
        u"vostfr"_s,
        u"vosta"_s,
        u"vostf"_s,
        u"subfrench"_s,
        u"subforced"_s,
        u"truefrench"_s,
        u"dubbed"_s,
        u"subbed"_s,
        u"vfstfr"_s,
        u"proper"_s,
        u"repack"_s,
        u"readnfo"_s,
        u"internal"_s,
        u"limited"_s,
        u"extended"_s,
        u"unrated"_s,
        u"uncut"_s,
        u"remastered"_s,
        u"theatrical"_s,
        u"imax"_s,
        u"criterion"_s,
        u"integrale"_s,
        u"intégrale"_s,
        u"amzn"_s,
        u"dsnp"_s,
        u"hmax"_s,
        u"atvp"_s,
        u"pcok"_s,
        u"crav"_s,
        u"hulu"_s,
        u"rarbg"_s,
        u"yts"_s,
        u"yify"_s,
        u"eztv"_s,
        u"fgt"_s,
        u"cmrg"_s,
        u"ntb"_s,
        u"sparks"_s,
        u"torrent9"_s,
        u"cpasbien"_s,
        u"wawacity"_s,
        u"zone-telechargement"_s,
        u"extreme-download"_s,
        u"sample"_s,
    };
    return words;
}

const QSet<QString>& trailingOnlyTokens()
{
    static const QSet<QString> words = {
        u"french"_s,
        u"truefrench"_s,
        u"english"_s,
        u"eng"_s,
        u"fre"_s,
        u"fra"_s,
        u"ita"_s,
        u"spa"_s,
        u"ger"_s,
        u"jap"_s,
        u"latino"_s,
        u"dual"_s,
        u"vf"_s,
        u"vf2"_s,
        u"vo"_s,
        u"vostfr"_s,
        u"multi"_s,
        u"ld"_s,
        u"md"_s,
        u"custom"_s,
        u"integral"_s,
        u"integrale"_s,
        u"intégrale"_s,
        u"complete"_s,
        u"final"_s,
        u"hdlight"_s,
        u"web"_s,
        u"dl"_s,
    };
    return words;
}

const QSet<QString>& tagTokens()
{
    static const QSet<QString> words = {
        u"2160p"_s,
        u"1080p"_s,
        u"720p"_s,
        u"480p"_s,
        u"4k"_s,
        u"uhd"_s,
        u"hdr"_s,
        u"dovi"_s,
        u"remux"_s,
        u"bluray"_s,
        u"web-dl"_s,
        u"webrip"_s,
        u"hdtv"_s,
        u"x265"_s,
        u"x264"_s,
        u"hevc"_s,
        u"atmos"_s,
        u"truehd"_s,
        u"dts"_s,
        u"multi"_s,
        u"vostfr"_s,
        u"vff"_s,
        u"truefrench"_s,
        u"imax"_s,
        u"extended"_s,
    };
    return words;
}

const QSet<QString>& videoExtensions()
{
    static const QSet<QString> extensions = {
        u"mkv"_s,
        u"mp4"_s,
        u"m4v"_s,
        u"avi"_s,
        u"mov"_s,
        u"wmv"_s,
        u"flv"_s,
        u"webm"_s,
        u"mpg"_s,
        u"mpeg"_s,
        u"m2ts"_s,
        u"ts"_s,
        u"mts"_s,
        u"vob"_s,
        u"ogv"_s,
        u"3gp"_s,
        u"divx"_s,
        u"asf"_s,
        u"rmvb"_s,
        u"iso"_s,
    };
    return extensions;
}

int plausibleYearLimit()
{
    int limit = s_yearLimit.load(std::memory_order_acquire);
    if (limit == 0) {
        int unset = 0;
        s_yearLimit.compare_exchange_strong(unset, yearLimitFrom(Clock::system()), std::memory_order_acq_rel);
        limit = s_yearLimit.load(std::memory_order_acquire);
    }
    return limit;
}

void useClock(const Clock& clock)
{
    s_yearLimit.store(yearLimitFrom(clock), std::memory_order_release);
}

} // namespace FilenameParser
