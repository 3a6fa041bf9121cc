// The layers of src/ depend one way: a file includes only files of its own layer or of lower ones.
// Read from the sources themselves, so that the rule holds without anyone remembering it.
#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

/// The layers from the bottom up; a folder's layer is that of its longest listed prefix. The store
/// drives the network, metadata and scanning services and is driven by the services above it
/// (sync, automation, downloads, playback).
const std::pair<QString, int> Layers[] = {
    { u"Models/"_s, 0 },
    { u"Platform/"_s, 1 },
    { u"Design/"_s, 2 },
    { u"Persistence/"_s, 3 },
    { u"Services/Network/"_s, 4 },
    { u"Services/Metadata/"_s, 4 },
    { u"Services/Library/"_s, 4 },
    { u"Store/"_s, 5 },
    { u"Services/"_s, 6 },
    { u"App/"_s, 7 },
    { u"Views/"_s, 7 },
};

/// The layer of a path relative to src/, or nothing for a path outside the listed folders.
std::optional<int> layerOf(const QString& path)
{
    std::optional<int> layer;
    qsizetype matched = 0;
    for (const auto& [prefix, rank] : Layers) {
        if (path.startsWith(prefix) && prefix.size() > matched) {
            layer = rank;
            matched = prefix.size();
        }
    }
    return layer;
}

/// Whether `file` (relative to src/) including `included` (as written) points up. An include
/// outside the listed folders (a view's sibling by its bare name, a library) is not a layer's.
bool pointsUp(const QString& file, const QString& included)
{
    const std::optional<int> from = layerOf(file);
    const std::optional<int> to = layerOf(included);
    return from && to && *to > *from;
}

TEST(IncludeDirection, TellsAnIncludeOfAHigherLayerFromOthers)
{
    const struct
    {
        const char* file;
        const char* included;
        bool up;
    } cases[] = {
        { "Persistence/AppSettings.cpp", "Services/Download/DownloadEngine.h", true },
        { "Persistence/AppSettings.cpp", "Models/TorznabSource.h", false },
        { "Models/Media.h", "Platform/Clock.h", true },
        { "Services/Metadata/MetadataService.cpp", "Store/LibraryStore.h", true },
        { "Services/Account/SyncService.cpp", "Store/LibraryStore.h", false },
        { "Store/LibraryStore.cpp", "Services/Metadata/MetadataService.h", false },
        { "Store/LibraryStore.cpp", "Services/Download/DownloadEngine.h", true },
        { "Services/Library/LibraryScanner.cpp", "Services/Download/ReleaseSearch.h", true },
        { "Services/Download/SeriesWatcher.cpp", "Services/Account/AccountService.h", false },
        { "Views/Home/HomeRow.cpp", "App/AppRoute.h", false },
        { "App/AppContainer.cpp", "Components/BannerBoard.h", false },
        { "Platform/Clock.cpp", "Views/Main.qml", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(pointsUp(QString::fromUtf8(c.file), QString::fromUtf8(c.included)), c.up)
            << c.file << " → " << c.included;
}

TEST(IncludeDirection, NoFileOfTheProgramIncludesAHigherLayer)
{
    const QDir sources(TestPaths::sources());
    ASSERT_TRUE(sources.exists(u"Models"_s)) << sources.path().toStdString();
    static const QRegularExpression include(
        uR"re(^\s*#\s*include\s+"([^"]+)")re"_s, QRegularExpression::MultilineOption);
    QStringList upward;
    qsizetype includes = 0;
    for (QDirIterator it(sources.path(), { u"*.h"_s, u"*.cpp"_s }, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString path = sources.relativeFilePath(file.fileName());
        const QString text = QString::fromUtf8(file.readAll());
        for (auto found = include.globalMatch(text); found.hasNext();) {
            const QString included = found.next().captured(1);
            ++includes;
            if (pointsUp(path, included))
                upward.append(path + u" → "_s + included);
        }
    }
    EXPECT_GT(includes, 1000) << "the sources were read";
    EXPECT_TRUE(upward.isEmpty()) << upward.join(u'\n').toStdString();
}

} // namespace
