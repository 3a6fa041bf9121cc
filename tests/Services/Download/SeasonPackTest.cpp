/*
 * Checks whether a release name is recognised as naming a season, which must hold for packs,
 * ranges and single episodes but not for audio tags. Each row becomes its own test, run by one
 * parameterised body.
 */
#include "Services/Download/SeasonPack.h"

#include <gtest/gtest.h>

namespace {

struct NameCase
{
    // Doubles as the test's name, so it has to be unique and made of plain letters and digits.
    const char* name;
    const char* release;
    bool season;
};

// GoogleTest finds this by argument type and prints the row's name on failure instead of its raw
// bytes.
void PrintTo(const NameCase& row, std::ostream* out)
{
    *out << row.name;
}

class SeasonPackNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(SeasonPackNames, ReadsSeasonsButNotAudioTags)
{
    // In DTS5.1 the S5 sits behind a T and is no season, while the S01 of a name that also carries
    // DDP5.1 is one.
    EXPECT_EQ(SeasonPack::namesSeason(QString::fromUtf8(GetParam().release)), GetParam().season);
}

// Audio tags carry a letter and a digit where a season code would: only a code that starts a word
// is a season.
INSTANTIATE_TEST_SUITE_P(Releases, SeasonPackNames,
    testing::Values(NameCase { "Dts51", "Oppenheimer.2023.FRENCH.1080p.BluRay.DTS5.1.x264", false },
        NameCase { "DtsHdMa71", "Dune.Part.Two.2024.MULTi.2160p.UHD.BluRay.DTS-HD.MA7.1-ZT", false },
        NameCase { "Ddp51", "Barbie.2023.1080p.WEB-DL.DDP5.1.Atmos.H.264", false },
        NameCase { "Aac20", "Anatomie.d.une.chute.2023.FRENCH.720p.WEB.AAC2.0.x264", false },
        NameCase { "TrueHd71", "Dune.2021.2160p.UHD.BluRay.REMUX.HDR.TrueHD7.1.Atmos", false },
        NameCase { "SeasonPack", "The.Bear.S02.MULTi.1080p.WEB.H264", true },
        NameCase { "SeasonPackWithDts", "Shogun.2024.S01.2160p.DSNP.WEB-DL.DDP5.1.Atmos.DV.HDR.H.265", true },
        NameCase { "Episode", "Severance.S02E05.FRENCH.1080p.WEB.x264", true },
        NameCase { "LowercaseEpisode", "show.s2e15.720p", true },
        NameCase { "BracketedSeason", "[Groupe] Frieren [S01] [1080p]", true },
        NameCase { "SeasonRange", "Les.Revenants.S01-S02.FRENCH.720p", true },
        NameCase { "SpacedRange", "Kaamelott S1 - S6 Intégrale", true },
        NameCase { "FrenchSeason", "Dix pour cent Saison 4 FRENCH", true },
        NameCase { "CompleteSeries", "Twin Peaks Complete Series 1080p", true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
