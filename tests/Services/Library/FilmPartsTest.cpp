#include "Services/Library/FilmParts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Whether a title's files are the parts of one film decides how they are renamed and whether the
// maintenance sheet calls the title a mixed one; names that differ by "Part N" alone are not.
TEST(FilmParts, NamesArePartsOfOneFilmOnlyTogether)
{
    const struct
    {
        const char* what;
        QStringList names;
        std::optional<QList<int>> parts;
    } cases[] = {
        { "disc words",
            { u"Les.Visiteurs.1993.FRENCH.DVDRip.CD2.avi"_s, u"Les.Visiteurs.1993.FRENCH.DVDRip.CD1.avi"_s },
            QList<int> { 2, 1 } },
        { "part words after the year",
            { u"Les.Visiteurs.1993.Partie.1.avi"_s, u"Les Visiteurs (1993) - partie 2.avi"_s }, QList<int> { 1, 2 } },
        { "part words without a year", { u"Les.Visiteurs.Partie.1.avi"_s, u"Les.Visiteurs.Partie.2.avi"_s },
            std::nullopt },
        { "a saga's films without a year",
            { u"Harry.Potter.and.the.Deathly.Hallows.Part.1.1080p.BluRay.x264.mkv"_s,
                u"Harry.Potter.and.the.Deathly.Hallows.Part.2.1080p.BluRay.x264.mkv"_s },
            std::nullopt },
        { "a saga's films",
            { u"Harry.Potter.and.the.Deathly.Hallows.Part.1.2010.1080p.mkv"_s,
                u"Harry.Potter.and.the.Deathly.Hallows.Part.2.2011.1080p.mkv"_s },
            std::nullopt },
        { "a film and its sequel", { u"Dune.2021.2160p.WEB-DL.mkv"_s, u"Dune.Part.2.2160p.WEB-DL.mkv"_s },
            std::nullopt },
        { "two titles", { u"Alien.CD1.avi"_s, u"Aliens.CD2.avi"_s }, std::nullopt },
        { "one part twice", { u"Ran.1985.CD1.avi"_s, u"Ran.1985.CD1.Proper.avi"_s }, std::nullopt },
        { "a part alone", { u"Ran.1985.CD1.avi"_s }, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilmParts::of(c.names), c.parts) << c.what;
}

} // namespace
