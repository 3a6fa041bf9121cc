#include "Services/Library/ReleaseLanguage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct LanguageCase
{
    QString name;
    QString label; ///< empty: no French
};

// The words of a title announce nothing; the release words after it do, wherever they stand.
const LanguageCase LanguageCases[] = {
    // Titles that hold the words.
    { u"The.French.Dispatch.2021.1080p.WEB-DL"_s, {} },
    { u"Doctor.Strange.in.the.Multiverse.of.Madness.2022.1080p.WEBRip.x264"_s, {} },
    { u"French.Kiss.1995.1080p.BluRay.x264"_s, {} },
    { u"The.French.Connection.1971.720p.BluRay.mkv"_s, {} },
    { u"Multi-Facial.1995.DVDRip.XviD.avi"_s, {} },
    { u"French.and.Saunders.S01E02.720p.HDTV"_s, {} },
    { u"Show.S01E05.French.Lessons.720p.WEB"_s, {} }, // an episode's title
    { u"Film.2023.Multiplex.1080p"_s, {} },
    { u"Film.VFX.Breakdown"_s, {} },
    { u"Film.2020.1080p.ENG"_s, {} },
    // The same titles and others with their tags after them.
    { u"The.French.Dispatch.2021.FRENCH.1080p.WEB-DL"_s, u"VF"_s },
    { u"The.French.Dispatch.2021.MULTi.VFF.1080p.WEB"_s, u"Multi"_s },
    { u"Doctor.Strange.in.the.Multiverse.of.Madness.2022.MULTi.2160p"_s, u"Multi"_s },
    { u"French.and.Saunders.S01E02.VOSTFR.720p.HDTV"_s, u"VOSTFR"_s },
    { u"Le.Fabuleux.Destin.d'Amelie.Poulain.2001.MULTi.1080p.BluRay.x264"_s, u"Multi"_s },
    { u"Dune.2021.TRUEFRENCH.1080p.WEB-DL.x264"_s, u"VFF"_s },
    { u"Lupin.S01E02.FRENCH.1080p.NF.WEB-DL"_s, u"VF"_s },
    { u"The.Office.US.S02E05.Halloween.VOSTFR.720p.WEB"_s, u"VOSTFR"_s },
    { u"Parasite.2019.SUBFRENCH.1080p.BluRay"_s, u"VOSTFR"_s },
    { u"Intouchables.2011.VFQ.720p.BluRay"_s, u"VFQ"_s },
    { u"Bienvenue.chez.les.Ch'tis.FRENCH.2008.DVDRip.XviD"_s, u"VF"_s }, // before its year, in capitals
    { u"Film.VF.1080p"_s, u"VF"_s },
    { u"Film VF"_s, u"VF"_s },
    { u"Movie.Name.FRENCH.mkv"_s, u"VF"_s },
    { u"Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi"_s, u"VF"_s },
    // A release name has no extension: its last word is a word.
    { u"Inception.2010.1080p.BluRay.MULTi"_s, u"Multi"_s },
    { u"Inception.2010.1080p.VF2"_s, u"VF2"_s },
    // Groups that normalisation leaves out still say it.
    { u"[Team] Shingeki no Kyojin - 25 [VOSTFR][1080p].mkv"_s, u"VOSTFR"_s },
};

TEST(ReleaseLanguage, OnlyTheReleaseWordsAfterTheTitleAnnounceFrench)
{
    for (const LanguageCase& c : LanguageCases)
        EXPECT_EQ(ReleaseLanguage::frenchLabel(c.name).value_or(QString()), c.label) << c.name.toStdString();
}

TEST(ReleaseLanguage, SubtitlesAloneAreNoFrenchAudio)
{
    EXPECT_FALSE(ReleaseLanguage::hasFrenchAudio(u"French.and.Saunders.S01E02.VOSTFR.720p"_s));
    EXPECT_FALSE(ReleaseLanguage::hasFrenchAudio(u"The.French.Connection.1971.1080p.mkv"_s));
    EXPECT_TRUE(ReleaseLanguage::hasFrenchAudio(u"The.French.Connection.1971.TRUEFRENCH.1080p.mkv"_s));
}

} // namespace
