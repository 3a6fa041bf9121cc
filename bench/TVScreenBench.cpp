// An arrow press on the TV screen over a 5,000-title library, controller side: the key goes through
// the screen's view model to the TV-mode controller, then everything the screen reads back after
// it (the focus and the focused title's texts) is read once, as the screen's bindings do. Measured
// on the rails, and in a search whose text matches a few hundred titles. The view model's rows and
// tiles are included, the QML scene is not. Beside it, what the questionnaire section's showing costs
// the controller: a whole rebuild of the rails, or taking the titles alone.
// Run from a Release build: build/release/bench/bench_TVScreen

#include "BenchSupport.h"
#include "Services/TV/GrandEcran.h"
#include "TV/TVModeModel.h"
#include "TestClock.h"

#include <QGuiApplication>
#include <QLoggingCategory>

using namespace BenchSupport;

namespace {

constexpr int TitleCount = 5'000;
constexpr int Presses = 400;

// Every fifth title stopped halfway, every fifth watched, every seventh a favourite.
QList<LibraryItem> library()
{
    QList<LibraryItem> items;
    items.reserve(TitleCount);
    for (int index = 0; index < TitleCount; ++index) {
        LibraryItem item;
        item.media = title(index);
        const VideoFile file { .id = QStringLiteral("F-%1").arg(index),
            .mediaID = item.media.id,
            .path = item.media.libraryKey + QStringLiteral(".mkv"),
            .filename = QStringLiteral("Titre %1.mkv").arg(index),
            .addedAt = Epoch };
        item.files.append(file);
        if (index % 5 == 1 || index % 5 == 2)
            item.progress.insert(file.id,
                { .fileID = file.id,
                    .mediaID = item.media.id,
                    .position = index % 5 == 1 ? 1200.0 : 2700.0,
                    .duration = 2700,
                    .watched = index % 5 == 2,
                    .playCount = 1,
                    .lastPlayedAt = Epoch.addSecs(index) });
        item.userData.mediaID = item.media.id;
        item.userData.favorite = index % 7 == 0;
        items.append(item);
    }
    return items;
}

/// What the screen's bindings read after a press.
qsizetype readBack(const TVModeModel& model)
{
    return model.courantID().size() + model.courantTitre().size() + model.courantFaits().size()
        + model.courantNote().size() + model.courantSynopsis().size() + model.courantIntitule().size()
        + model.courantFond().size() + model.courantSymbole().size() + model.rangee() + model.colonne()
        + model.colonnes().size() + model.nombreDeRangees();
}

/// `Presses` presses alternating `forward` and `back` in runs of ten, each with its read-back.
Spread press(TVModeModel& model, Qt::Key forward, Qt::Key back)
{
    QList<double> times;
    qsizetype sink = 0;
    for (int index = 0; index < Presses; ++index) {
        const Qt::Key key = (index / 10) % 2 == 0 ? forward : back;
        times.append(timed([&] {
            model.touche(key, Qt::NoModifier, QString(), false);
            sink += readBack(model);
        }).wallMilliseconds());
    }
    if (sink == 0)
        fail(QStringLiteral("aucun titre focalisé"));
    return spread(times);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.warning=false"));
    TestClock clock;
    GrandEcran ecran(clock);
    const QList<LibraryItem> items = library();
    TVModeModel model;
    model.configure({ &ecran, nullptr, [&] { ecran.reconstruire(items); }, &clock });
    const Timing shown = timed([&] { model.montrer(); });

    const Spread across = press(model, Qt::Key_Right, Qt::Key_Left);
    const Spread down = press(model, Qt::Key_Down, Qt::Key_Up);
    ecran.ouvrirLaRecherche();
    const Timing typed = timed([&] { model.setRecherche(QStringLiteral("numéro 12")); });
    const qsizetype found = ecran.visibles().isEmpty() ? 0 : ecran.visibles().first().count();
    const Spread searching = press(model, Qt::Key_Right, Qt::Key_Left);

    // The section shows while the TV screen is not there: no view model listens.
    GrandEcran seul(clock);
    seul.reconstruire(items);
    const Timing rebuilt = timed([&] { seul.reconstruire(items); });
    const Timing taken = timed([&] { seul.renouvelerLesTitres(items); });

    std::printf("Flèche sur le grand écran, %d titres, %d rangées (côté contrôleur, lectures de l'écran comprises)\n",
        TitleCount, int(ecran.rangees().size()));
    std::printf("  écran montré (rangées construites)  %.2f ms\n", shown.wallMilliseconds());
    std::printf("  droite/gauche dans les rangées      médiane %.3f ms, pire %.3f ms\n", across.median, across.worst);
    std::printf("  bas/haut entre les rangées          médiane %.3f ms, pire %.3f ms\n", down.median, down.worst);
    std::printf("  texte de recherche saisi            %.2f ms (%lld titres trouvés)\n", typed.wallMilliseconds(),
        static_cast<long long>(found));
    std::printf(
        "  droite/gauche dans les résultats    médiane %.3f ms, pire %.3f ms\n", searching.median, searching.worst);
    std::printf("  section du questionnaire montrée    rangées reconstruites %.2f ms, titres seuls %.3f ms\n",
        rebuilt.wallMilliseconds(), taken.wallMilliseconds());
    return 0;
}
