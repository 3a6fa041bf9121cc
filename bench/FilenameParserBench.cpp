// Parses 100,000 realistic file, folder and transfer names on one core and reports names per
// second (aim: at least 50,000). Names come from a few hundred patterns with a fixed seed.

#include "Services/Library/FilenameParser.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Several titles carry digits that read like a year or number of their own ("Blade Runner 2049",
// "2001 A Space Odyssey"), accents, or a straight or curly apostrophe. None may hold a % followed
// by a digit: the chained arg() calls below would take it for a placeholder. Changing the count of
// entries changes which title a given draw picks.
const QStringList Titles = {
    u"Le Fabuleux Destin d'Amélie Poulain"_s,
    u"The Big Lebowski"_s,
    u"Blade Runner 2049"_s,
    u"La Haine"_s,
    u"Intouchables"_s,
    u"The Office US"_s,
    u"Breaking Bad"_s,
    u"Dark"_s,
    u"Le Bureau des Légendes"_s,
    u"Kaamelott"_s,
    u"One Piece"_s,
    u"Attack on Titan"_s,
    u"Les Revenants"_s,
    u"2001 A Space Odyssey"_s,
    u"Ocean’s Eleven"_s,
    u"Un Village Français"_s,
    u"Engrenages"_s,
    u"Lupin"_s,
    u"Dune Part Two"_s,
    u"Oppenheimer"_s,
    u"Amélie"_s,
    u"L'Odyssée de Pi"_s,
    u"Mad Max Fury Road"_s,
    u"Spirited Away"_s,
    u"Twin Peaks"_s,
    u"The Wire"_s,
    u"Plus belle la vie"_s,
    u"Naruto Shippuden"_s,
    u"Le Chant du Loup"_s,
    u"Parasite"_s,
    u"Les Misérables"_s,
    u"Barry"_s,
    u"Fleabag"_s,
    u"Chernobyl"_s,
    u"Le Grand Bleu"_s,
    u"Astérix et Obélix Mission Cléopâtre"_s,
    u"True Detective"_s,
    u"Succession"_s,
    u"The Crown"_s,
    u"Arcane"_s,
};

const QStringList Tags = {
    u"1080p.BluRay.x264"_s,
    u"2160p.WEB-DL.DDP5.1.Atmos.HEVC"_s,
    u"720p.HDTV.x264"_s,
    u"MULTi.VFF.1080p.WEB"_s,
    u"FRENCH.DVDRip.XviD"_s,
    u"VOSTFR.1080p.AMZN.WEBRip"_s,
    u"TRUEFRENCH.HDLight.1080p"_s,
    u"REMUX.HDR.DTS-HD.MA"_s,
};

const QStringList Extensions = { u"mkv"_s, u"mp4"_s, u"avi"_s, u"m4v"_s };

// Takes its text by value, so the shared title lists stay untouched. Only spaces change:
// "L'Odyssée de Pi" becomes "L'Odyssée.de.Pi".
QString dotted(QString text)
{
    return text.replace(u' ', u'.');
}

// Every field is drawn before the switch, even those the chosen form leaves out, so each name uses
// eight draws. The wording of one form can then change without shifting the names that follow; an
// added or moved draw changes them all.
QString realisticName(std::mt19937& random)
{
    // The list must not be empty, as the remainder is taken by its size.
    const auto pick = [&random](const QStringList& list) { return list.at(int(random() % list.size())); };
    const QString title = pick(Titles);
    // From 1950 to 2024.
    const int year = 1950 + int(random() % 75);
    const int season = 1 + int(random() % 12);
    const int episode = 1 + int(random() % 24);
    const QString tags = pick(Tags);
    const QString extension = pick(Extensions);
    const int part = 1 + int(random() % 3);
    switch (random() % 10) {
    case 0:
        return u"%1.%2.%3-GROUP.%4"_s.arg(dotted(title)).arg(year).arg(tags, extension);
    case 1:
        return u"%1 (%2) [%3].%4"_s.arg(title).arg(year).arg(tags, extension);
    case 2:
        // Season and episode are padded to two digits: 3 and 7 give S03E07.
        return u"%1.S%2E%3.Episode.Title.%4.%5"_s.arg(dotted(title))
            .arg(season, 2, 10, QChar(u'0'))
            .arg(episode, 2, 10, QChar(u'0'))
            .arg(tags, extension);
    case 3:
        return u"%1 %2x%3 The One Where.%4"_s.arg(title).arg(season).arg(episode, 2, 10, QChar(u'0')).arg(extension);
    case 4:
        // One running number, as in season 3, episode 7 giving 307; episodes stop at 24, so no two
        // pairs share a number.
        return u"[SubsPlease] %1 - %2 (1080p) [ABCD1234].%3"_s.arg(title).arg(season * 100 + episode).arg(extension);
    case 5:
        return u"%1 Saison %2 Episode %3 %4.%5"_s.arg(title).arg(season).arg(episode).arg(tags, extension);
    case 6:
        // The one form without an extension, as a folder would be named.
        return u"%1 Saison %2 %3"_s.arg(title).arg(season).arg(tags);
    case 7:
        return u"%1.%2.%3.CD%4.%5"_s.arg(dotted(title)).arg(year).arg(tags).arg(part).arg(extension);
    case 8:
        return u"%1.%2.Part%3.%4"_s.arg(dotted(title), tags).arg(part).arg(extension);
    default:
        return u"%1.%2.%3"_s.arg(dotted(title)).arg(year).arg(extension);
    }
}

void parseNames(benchmark::State& state)
{
    // The names are made before the timed loop, so their making is not counted.
    std::mt19937 random(7);
    QStringList names;
    for (int i = 0; i < 100'000; ++i)
        names.append(realisticName(random));
    for (auto _ : state) {
        for (const QString& name : names)
            benchmark::DoNotOptimize(FilenameParser::parse(name));
    }
    // The count is for one pass; the flag multiplies it by the passes and divides by the time:
    // 100,000 names over 3 passes in 1.5 s give 200,000 a second.
    state.counters["names/s"] = benchmark::Counter(double(names.size()), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(parseNames)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
