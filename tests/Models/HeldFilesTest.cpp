// What the download engine holds, as the library asks it: exact files, and whole trees.
#include "Models/HeldFiles.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(HeldFiles, AFileIsHeldExactlyATreeWithAllUnderIt)
{
    // The first list holds exact files, the second holds trees. A tree entry may itself be a
    // single file, as alien.mkv is here.
    const HeldFiles held { { u"/srv/Films/Dune/dune.mkv"_s }, { u"/srv/Films/Ran"_s, u"/srv/Films/alien.mkv"_s } };
    // Paths are normalised before comparing, so "Dune//./dune.mkv" matches, and
    // "Ran/../Dune/other.mkv" leaves the Ran tree. Trees match on whole path components: "Ran
    // (1985)" and "alien.mkv.part" merely share a prefix.
    const QList<std::pair<QString, bool>> cases {
        { u"/srv/Films/Dune/dune.mkv"_s, true },
        { u"/srv/Films/Dune//./dune.mkv"_s, true },
        { u"/srv/Films/Dune/dune.srt"_s, false },
        { u"/srv/Films/Dune"_s, false },
        { u"/srv/Films/Ran"_s, true },
        { u"/srv/Films/Ran/cd1/ran.mkv"_s, true },
        { u"/srv/Films/Ran (1985)/ran.mkv"_s, false },
        { u"/srv/Films/Ran/../Dune/other.mkv"_s, false },
        { u"/srv/Films/alien.mkv"_s, true },
        { u"/srv/Films/alien.mkv.part"_s, false },
        { u"/srv/Films"_s, false },
        { u"/"_s, false },
        { QString(), false },
    };
    for (const auto& [path, isHeld] : cases)
        EXPECT_EQ(held.isHeld(path), isHeld) << path.toStdString();
}

TEST(HeldFiles, AFolderHoldingAnythingHeldIsTouched)
{
    const HeldFiles held { { u"/srv/Films/Dune/dune.mkv"_s }, { u"/srv/Séries/Lost"_s } };
    // A folder is touched when it lies above something held, or is in or at a held tree. "Lost 2"
    // and "Du" share only letters with a held path, so they are not.
    const QList<std::pair<QString, bool>> cases {
        { u"/srv/Films/Dune"_s, true },
        { u"/srv/Films"_s, true },
        { u"/srv"_s, true },
        { u"/"_s, true },
        { u"/srv/Séries/Lost/S01"_s, true },
        { u"/srv/Séries/Lost/"_s, true },
        { u"/srv/Séries/Lost 2"_s, false },
        { u"/srv/Films/Du"_s, false },
        { u"/srv/Musique"_s, false },
    };
    for (const auto& [folder, touches] : cases)
        EXPECT_EQ(held.touches(folder), touches) << folder.toStdString();
}

} // namespace
