// The health watch: the verdict table, and the watch's passes over real folders, an engine that
// is not started and virtual time.
#include "Services/Automation/Vigie.h"

#include "LibraryStoreFixture.h"
#include "LogCapture.h"
#include "Services/Automation/Guetteur.h"
#include "Services/Download/DownloadEngine.h"
#include "Services/Library/FolderWatcher.h"
#include "TestWait.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The health watch is tested at two levels: Vigie::verdict as a table from a Constat to at most
// one alert, and Guetteur as passes over real folders that turn such alerts into banners. Most
// tests start each pass by hand with tour(), while one lets the loop behind demarrer() do it. The
// state a pass leaves behind matters to the next one, so the order of folder changes, clock
// advances and passes is part of each test.
struct VerdictCase
{
    const char* name;
    Vigie::Constat constat;
    std::optional<QString> empreinte;
    const char* fragment;
};

// MissingFolderFirst holds all three problems and names just the first missing folder, so the
// order is missing, unwritable, engine. The engine threshold is inclusive: 120 s alerts, 119,999
// ms does not. Minutes are cut, not rounded: 359,999 ms is 5.99 minutes and reads as 5.
const VerdictCase VerdictCases[] = {
    { "Nothing", {}, std::nullopt, "" },
    { "MissingFolderFirst", { { "/media/Disque/Films", "/media/Disque/Séries" }, "/home/a/Films", true, 600s },
        "dossier:/media/Disque/Films", "Le dossier « Films » est introuvable." },
    { "UnwritableBeforeEngine", { {}, "/home/a/Séries", true, 600s }, "ecriture:/home/a/Séries",
        "Vimbo ne peut plus écrire dans « Séries »." },
    { "EngineSilentTwoMinutes", { {}, std::nullopt, true, 120s }, "moteur", "depuis 2 minutes." },
    { "EngineMinutesTruncated", { {}, std::nullopt, true, 359'999ms }, "moteur", "depuis 5 minutes." },
    { "EngineSilentNotLongEnough", { {}, std::nullopt, true, 119'999ms }, std::nullopt, "" },
};

class VigieVerdict : public testing::TestWithParam<VerdictCase>
{
};

} // namespace

TEST_P(VigieVerdict, FirstProblemGivesTheAlert)
{
    const VerdictCase& c = GetParam();
    const std::optional<Vigie::Alerte> alerte = Vigie::verdict(c.constat);
    // Stops the test when one side has a value and the other has not, so past the return below
    // both can be dereferenced.
    ASSERT_EQ(alerte.has_value(), c.empreinte.has_value());
    if (!alerte)
        return;
    EXPECT_EQ(alerte->empreinte, *c.empreinte);
    EXPECT_TRUE(alerte->texte.contains(QString::fromUtf8(c.fragment))) << alerte->texte.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, VigieVerdict, testing::ValuesIn(VerdictCases),
    [](const testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

TEST(VigieTexts, WrittenInFullWithoutMacSettings)
{
    EXPECT_EQ(Vigie::verdict({ { "/Volumes/X/Films" } })->texte,
        "Le dossier « Films » est introuvable. Si vos films sont sur un disque externe, rebranchez‑le : Vimbo "
        "reprendra tout seul, sans rien perdre.");
    const QString ecriture = Vigie::verdict({ {}, "/data/Films" })->texte;
    EXPECT_FALSE(ecriture.contains("Réglages Système"));
    EXPECT_TRUE(ecriture.contains("lecture seule"));
    EXPECT_EQ(Vigie::verdict({ {}, std::nullopt, true, 180s })->texte,
        "Le moteur de téléchargement ne répond plus depuis 3 minutes. Vimbo essaie de le relancer ; si cela dure, "
        "redémarrez l'application.");
}

class GuetteurTest : public LibraryStoreFixture
{
protected:
    GuetteurTest()
    {
        open();
        movies = sandbox.path("Films/.keep").section('/', 0, -2);
        series = sandbox.path("Séries/.keep").section('/', 0, -2);
        settings->setMoviesFolderPath(movies);
        settings->setSeriesFolderPath(series);
        // The lambda reads daemonInstalled at each call, so a test can install the program halfway
        // through.
        engine.setDaemonLocator(
            [this] { return daemonInstalled ? std::optional<QString>("/usr/bin/true") : std::nullopt; });
        watch = std::make_unique<Guetteur>(*store, *settings, engine, clock);
    }

    void tour() { run(watch->tour()); }
    [[nodiscard]] QString bannerText() const { return store->banner() ? store->banner()->text() : QString(); }
    // Needs a banner to be present, unlike bannerText(), which gives a null string without one.
    [[nodiscard]] BannerMessage::Kind bannerKind() const { return store->banner()->kind(); }

    QString movies;
    QString series;
    bool daemonInstalled = false;
    DownloadEngine engine { DownloadEngineSettings(), clock };
    // Declared after engine, so it is destroyed before the engine it was built with.
    std::unique_ptr<Guetteur> watch;
};

TEST_F(GuetteurTest, AProblemIsToldOnceAndItsEndToo)
{
    LogCapture log;
    tour();
    EXPECT_FALSE(store->banner());

    QDir().rename(movies, movies + ".débranché");
    tour();
    EXPECT_EQ(bannerKind(), BannerMessage::Kind::error);
    EXPECT_TRUE(bannerText().startsWith("Le dossier « Films »"));
    // The identity tells a banner left alone from a new one with the same text.
    const QUuid first = store->banner()->id();
    tour();
    EXPECT_EQ(store->banner()->id(), first); // the same problem: quiet

    QDir().rename(movies + ".débranché", movies);
    tour();
    EXPECT_EQ(bannerKind(), BannerMessage::Kind::success);
    EXPECT_EQ(bannerText(), "Tout est revenu en ordre.");
    // One message for the alert and one for the all-clear; the healthy first pass and the repeated
    // one add none.
    EXPECT_EQ(log.messages("com.vimbo.app.vigie").size(), 2);
}

// With both folders gone the films folder is named; when it alone comes back, the series folder
// follows at once, without the all-clear between them.
TEST_F(GuetteurTest, OneProblemGivesWayToTheNext)
{
    QDir().rename(movies, movies + ".x");
    QDir().rename(series, series + ".x");
    tour();
    EXPECT_TRUE(bannerText().contains("« Films »"));
    QDir().rename(movies + ".x", movies);
    // The missing list shrinks from two folders to the series one, so the verdict's empreinte
    // changes and a new alert replaces the old.
    tour();
    EXPECT_TRUE(bannerText().contains("« Séries »"));
    EXPECT_EQ(bannerKind(), BannerMessage::Kind::error);
}

TEST_F(GuetteurTest, AFolderRefusingWritesIsNamedAndTheProbeNeverStays)
{
    tour();
    EXPECT_FALSE(QFile::exists(QDir(movies).filePath(Guetteur::Sonde)));
    EXPECT_FALSE(QFile::exists(QDir(series).filePath(Guetteur::Sonde)));
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    ::chmod(QFile::encodeName(series).constData(), 0500);
    // Runs while the folder is at 0500, readable but not writable. The mode goes back to 0700
    // before the check, so a failed check cannot leave it locked.
    tour();
    ::chmod(QFile::encodeName(series).constData(), 0700);
    EXPECT_TRUE(bannerText().startsWith("Vimbo ne peut plus écrire dans « Séries »")) << bannerText().toStdString();
}

// The count starts at the first pass that sees the engine down; the alert comes at the first pass
// 120 s later, and not again while it stays down. No daemon program: never reported.
TEST_F(GuetteurTest, ASilentEngineIsReportedAfterTwoMinutesWhenItsProgramExists)
{
    tour();
    // These 600 s must not count: if they did, the first pass with the program installed would
    // already alert.
    clock.advance(600s);
    tour();
    EXPECT_FALSE(store->banner()); // not installed: nothing to say

    daemonInstalled = true;
    // Passes at 0, 30, 60 and 90 s stay quiet; the clock then stands at 120 s, where the next pass
    // alerts.
    for (int pass = 0; pass < 4; ++pass) {
        tour();
        EXPECT_FALSE(store->banner());
        clock.advance(Guetteur::Intervalle);
    }
    tour();
    EXPECT_EQ(bannerText(),
        "Le moteur de téléchargement ne répond plus depuis 2 minutes. Vimbo essaie de le relancer ; si cela dure, "
        "redémarrez l'application.");
    const QUuid alert = store->banner()->id();
    clock.advance(Guetteur::Intervalle);
    tour();
    EXPECT_EQ(store->banner()->id(), alert);
}

// The loop's first pass comes 30 s after it starts.
TEST_F(GuetteurTest, TheLoopLooksEveryThirtySeconds)
{
    QDir().rename(movies, movies + ".x");
    watch->demarrer();
    clock.advance(29s);
    // Gives a pass that came too early the chance to run, so that the absence of a banner means
    // something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->banner());
    clock.advance(1s);
    EXPECT_TRUE(TestWait::until([&] { return store->banner().has_value(); }));
}

// Each pass writes its probe into both watched folders: a library left alone for two passes is not
// scanned again, while a new video file still is.
TEST_F(GuetteurTest, ItsProbeNeverStartsARescanWhileANewFileDoes)
{
    constexpr auto Quiet = 50ms;
    const QString rescan = QStringLiteral("Changement détecté dans la médiathèque, nouveau scan");
    store->watcher().setDebounceInterval(Quiet);
    store->startWatching();
    ASSERT_TRUE(store->watcher().isWatching());
    LogCapture log;

    for (int pass = 0; pass < 2; ++pass) {
        clock.advance(Guetteur::Intervalle);
        tour();
        // Waits 400 ms of real time, eight times the debounce, so a rescan set off by the probe
        // would have been logged by now.
        QTest::qWait(int(Quiet.count()) * 8);
    }
    EXPECT_FALSE(log.contains(rescan));

    // Shows that the watcher was working, without which the silence above would prove nothing. An
    // empty file is enough.
    QFile film(QDir(movies).filePath("Dune (2021).mkv"));
    ASSERT_TRUE(film.open(QIODevice::WriteOnly));
    film.close();
    EXPECT_TRUE(TestWait::until([&] { return log.contains(rescan); }));
}
