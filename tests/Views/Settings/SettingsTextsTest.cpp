// The texts the settings pages compute, as tables.
#include "Persistence/LibraryPhase.h"
#include "Settings/AboutSettings.h"
#include "Settings/AppearanceSettings.h"
#include "Settings/LibrarySettings.h"
#include "Settings/MetadataSettings.h"
#include "Settings/PlaybackSettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(LibrarySettingsTexts, FolderAndScanTexts)
{
    // Without a folder the count is ignored, even when it is 3.
    EXPECT_EQ(LibrarySettings::folderText(std::nullopt, 3), u"Aucun dossier choisi"_s);
    // French keeps the singular for 0 as well as 1; the plural begins at 2.
    EXPECT_EQ(LibrarySettings::folderText(u"/media/Films"_s, 0), u"/media/Films · 0 titre"_s);
    EXPECT_EQ(LibrarySettings::folderText(u"/media/Films"_s, 1), u"/media/Films · 1 titre"_s);
    EXPECT_EQ(LibrarySettings::folderText(u"/media/Films"_s, 2), u"/media/Films · 2 titres"_s);

    // The current time is passed in, so the relative text does not depend on the day the test
    // runs.
    const QDateTime now(QDate(2026, 12, 13), QTime(15, 0));
    EXPECT_EQ(LibrarySettings::lastScanText(std::nullopt, now), u"Jamais analysé."_s);
    EXPECT_EQ(LibrarySettings::lastScanText(now.addDays(-3), now), u"Dernière analyse il y a 3 jours."_s);

    EXPECT_EQ(LibrarySettings::warningsHeader(1), u"1 avertissement lors de la dernière analyse"_s);
    EXPECT_EQ(LibrarySettings::warningsHeader(12), u"12 avertissements lors de la dernière analyse"_s);
}

TEST(LibrarySettingsTexts, ExtensionsInCodePointOrder)
{
    LibrarySettings page;
    // Digits come before letters in this order, so "3gp" opens the list and "m2ts" comes before
    // "m4v". The page needs neither settings nor store for this text.
    EXPECT_EQ(page.extensionsText(),
        u"3gp · asf · avi · divx · flv · iso · m2ts · m4v · mkv · mov · mp4 · mpeg · mpg · mts · ogv · rmvb · ts · "
        "vob · webm · wmv"_s);
}

TEST(MetadataSettingsTexts, RefreshTexts)
{
    EXPECT_EQ(MetadataSettings::refreshLabel(1), u"Rafraîchir après 1 jour"_s);
    EXPECT_EQ(MetadataSettings::refreshLabel(30), u"Rafraîchir après 30 jours"_s);
    EXPECT_EQ(MetadataSettings::refreshHelp(LibraryPhase::enriching(3, 10)), u"En cours — 3 sur 10."_s);
    // Only the enriching phase has a progress to show. The others, a failure included, fall back
    // to the description of the command.
    for (const LibraryPhase& phase : { LibraryPhase::scanning(u"Lecture des dossiers"_s), LibraryPhase::idle(),
             LibraryPhase::failed(u"Disque absent"_s), LibraryPhase::needsFolder() })
        EXPECT_EQ(MetadataSettings::refreshHelp(phase), u"Les fiches manquantes, ou toutes."_s);
}

// The renaming note brings in its examples, which are the renamer's own names.
TEST(MetadataSettingsTexts, TheRenamingNoteIntroducesItsExamples)
{
    // The spaces inside the quotation marks and before the first colon are no-break ones, written
    // as escapes because they cannot be told from plain spaces by eye.
    EXPECT_EQ(MetadataSettings::renamingFootnote(),
        u"Exemples de noms donnés\u00a0: «\u00a0The Social Network (2010).mkv\u00a0», «\u00a0Les Simpson - S1 - E1 - "
        u"Noël mortel.mkv\u00a0». Les fichiers restent dans leur dossier, et un téléchargement en cours n'est jamais "
        u"touché."_s);
}

struct StatusCase
{
    const char* name;
    // Files examined, then the total; nullopt when no sweep is running.
    std::optional<std::pair<int, int>> sweep;
    // The sentence on what remains of the day's downloads, or the one saying that the limit is
    // reached.
    QString budget;
    int fetched;
    QString expected;
};

const QString Budget = u"58 téléchargements encore possibles aujourd'hui."_s;
const QString Limit = u"La base a atteint sa limite du jour. Vimbo reprendra demain — insister ferait bloquer votre "
                      "connexion."_s;

class PlaybackStatusTest : public testing::TestWithParam<StatusCase>
{
};

TEST_P(PlaybackStatusTest, SaysWhatTheSubtitleWorkIsDoing)
{
    const StatusCase& c = GetParam();
    EXPECT_EQ(PlaybackSettings::status(c.sweep, c.budget, c.fetched), c.expected);
}

// The cases fix which text wins. A running sweep hides the rest, so the 4 files fetched are not
// mentioned. A reached limit is shown alone, even with 7 files fetched. Otherwise the count comes
// first, in the singular for 1 and the plural for 2, followed by the budget. With nothing fetched,
// the general explanation replaces both.
INSTANTIATE_TEST_SUITE_P(Cases, PlaybackStatusTest,
    testing::Values(
        StatusCase { "sweepAtStart", std::pair { 0, 12 }, Budget, 4, u"Examen en cours : 0 fichier sur 12."_s },
        StatusCase { "limitReached", std::nullopt, Limit, 7, Limit },
        StatusCase { "nothingYet", std::nullopt, Budget, 0,
            u"Vimbo parcourt vos films au lancement, repère ceux qui n'ont aucune piste compréhensible et prépare "
            "leurs sous‑titres avant que vous les regardiez."_s },
        StatusCase {
            "one", std::nullopt, Budget, 1, u"1 fichier de sous‑titres rapporté depuis le lancement. "_s + Budget },
        StatusCase { "several", std::nullopt, Budget, 2,
            u"2 fichiers de sous‑titres rapportés depuis le lancement. "_s + Budget }),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST(PlaybackSettingsTexts, ResumeLabelsAndReadLanguage)
{
    EXPECT_EQ(PlaybackSettings::thresholdLabel(0.92), u"Marquer comme vu à 92 %"_s);
    EXPECT_EQ(PlaybackSettings::thresholdLabel(0.75), u"Marquer comme vu à 75 %"_s);
    EXPECT_EQ(PlaybackSettings::thresholdLabel(0.99), u"Marquer comme vu à 99 %"_s);
    // Where a slider's steps add up to a hair under the value, the label still says it.
    EXPECT_EQ(PlaybackSettings::thresholdLabel(0.75 + 14 * 0.01), u"Marquer comme vu à 89 %"_s);
    EXPECT_EQ(PlaybackSettings::rewindLabel(8), u"Revenir de 8 s"_s);
    EXPECT_EQ(PlaybackSettings::rewindLabel(0), u"Revenir de 0 s"_s);
    EXPECT_EQ(PlaybackSettings::rewindLabel(30), u"Revenir de 30 s"_s);

    // An empty choice falls back to the locale, here French; a chosen language wins over it.
    EXPECT_EQ(PlaybackSettings::readLanguage(QString(), u"fr-FR"_s), u"en français"_s);
    EXPECT_EQ(PlaybackSettings::readLanguage(u"en"_s, u"fr-FR"_s), u"en anglais"_s);
}

TEST(PlaybackSettingsTexts, ElevenLanguagesNamedInFrench)
{
    const QList<PlaybackSettings::Language>& languages = PlaybackSettings::languageList();
    // French and English lead the list and Arabic closes it; the order is part of what is checked.
    ASSERT_EQ(languages.size(), 11);
    EXPECT_EQ(languages.first().code, u"fr"_s);
    EXPECT_EQ(languages.first().name, u"Français"_s);
    EXPECT_EQ(languages.at(1).name, u"Anglais"_s);
    EXPECT_EQ(languages.last().code, u"ar"_s);
    // French writes language names in lower case within a sentence, as readLanguage() does, but
    // the entries of this list start with a capital.
    for (const PlaybackSettings::Language& language : languages)
        EXPECT_TRUE(language.name.at(0).isUpper()) << language.code.toStdString();
}

TEST(AppearanceSettingsTexts, EveryCaseInOrderUnderItsFrenchName)
{
    // The position of a name is the index the page stores a choice by, so "Durée", the eighth, is
    // sort index 7.
    EXPECT_EQ(AppearanceSettings::densityNames(), (QStringList { u"Compact"_s, u"Confortable"_s, u"Grand"_s }));
    EXPECT_EQ(AppearanceSettings::sortNames(),
        (QStringList { u"Titre (A → Z)"_s, u"Titre (Z → A)"_s, u"Année (récent)"_s, u"Année (ancien)"_s,
            u"Ajout récent"_s, u"Mieux notés"_s, u"Vus récemment"_s, u"Durée"_s }));
}

TEST(AboutSettingsTexts, VersionLinesAndCredits)
{
    // Only the end is compared, since the channel is the part of the line fixed here.
    EXPECT_TRUE(AboutSettings::versionLine().endsWith(u" — Bêta 1.05"_s));
    EXPECT_EQ(AboutSettings::channel(), u"Bêta 1.05"_s);
    EXPECT_TRUE(AboutSettings::buildLine().startsWith(u"Compilée le "_s));
    const QVariantList credits = AboutSettings::credits();
    ASSERT_EQ(credits.size(), 4);
    EXPECT_EQ(credits.first().toMap().value(u"name"_s), u"transmission-daemon"_s);
    EXPECT_EQ(credits.first().toMap().value(u"detail"_s), u"Le moteur BitTorrent de référence · GPL v2"_s);
    EXPECT_EQ(AboutSettings::webAddress(u"pas une adresse"_s), QString());
    // This parses as a URL, but its scheme is not a web one, so it comes back empty like plain
    // text does. An https address is returned unchanged.
    EXPECT_EQ(AboutSettings::webAddress(u"javascript:alert(1)"_s), QString());
    EXPECT_EQ(AboutSettings::webAddress(u"https://www.themoviedb.org"_s), u"https://www.themoviedb.org"_s);
}

TEST(AboutSettingsTexts, WriteOpensTheProblemReport)
{
    AboutSettings page;
    QUrl opened;
    // The opener is replaced so that no mail program starts; it keeps the address and returns true
    // as if it had been opened.
    page.useUrlOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    page.reportProblem();
    EXPECT_EQ(opened.scheme(), u"mailto"_s);
    // Decoded first, because the accent, the dash and the spaces may be percent-encoded in the
    // address.
    EXPECT_TRUE(opened.query(QUrl::FullyDecoded).contains(u"Vimbo Bêta 1.05 — retour"_s));
}

} // namespace
