/*
 * Checks how a library root is resolved into a film folder and a series folder, and the French
 * texts that scan errors show. Each table row becomes one parameterised test: its folders are
 * created in a temporary root, the root is resolved, and the outcome is compared with the row. An
 * empty `movies` marks a row that expects a failure, so that one field selects which half of the
 * test body runs. Separate tests take roots that are not folders and the wording of the errors.
 */
#include "Persistence/MediaFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct RootCase
{
    const char* name;
    QStringList folders;
    QString movies; ///< expected name, empty when the resolution fails
    QString series;
    // Read only when `movies` is empty; the default lets successful rows end after `series`.
    ScanError::Kind failure = ScanError::Kind::subfolderMissing;
    QString failureValue;
};

// GoogleTest picks this overload up by argument-dependent lookup, so a failure names the row.
void PrintTo(const RootCase& row, std::ostream* out)
{
    *out << row.name;
}

// ExactNameWinsOverCase needs a file system that tells `films` from `Films`; elsewhere creating
// the second folder fails.
const RootCase RootCases[] = {
    { "FilmsAndSeries", { "Films", "Series" }, "Films", "Series" },
    { "ExactNameWinsOverCase", { "films", "Films", "series" }, "Films", "series" },
    { "OddCaseFoundAsListed", { "FiLmS", "sErIeS" }, "FiLmS", "sErIeS" },
    { "MoviesAndTV", { "Movies", "TV" }, "Movies", "TV" },
    { "AccentedSeries", { "films", "Séries" }, "films", "Séries" },
    { "DecomposedAccentKeepsItsSpelling", { "Films", "Se\u0301ries" }, "Films", "Se\u0301ries" },
    { "UpperAccentIgnoringCase", { "FILMS", "SÉRIES" }, "FILMS", "SÉRIES" },
    { "NoFilms", { "Series", "Musique" }, "", "", ScanError::Kind::subfolderMissing, "Films" },
    { "NoSeries", { "Movies", "Photos" }, "", "", ScanError::Kind::subfolderMissing, "Series" },
};

class ResolveSubfolders : public ::testing::TestWithParam<RootCase>
{
};

TEST_P(ResolveSubfolders, FindsTheFilmAndSeriesFolders)
{
    const RootCase& row = GetParam();
    QTemporaryDir root;
    for (const QString& folder : row.folders)
        ASSERT_TRUE(QDir(root.path()).mkdir(folder));

    const Result<MediaFolders::Subfolders, ScanError> found = MediaFolders::resolveSubfolders(root.path());

    if (row.movies.isEmpty()) {
        ASSERT_FALSE(found);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(found.error(), (ScanError { row.failure, row.failureValue }));
        return;
    }
    ASSERT_TRUE(found) << found.error().description().toStdString();
    EXPECT_EQ(found->movies, root.path() + '/' + row.movies);
    EXPECT_EQ(found->series, root.path() + '/' + row.series);
    EXPECT_TRUE(QFileInfo(found->movies).isDir());
    EXPECT_TRUE(QFileInfo(found->series).isDir());
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Roots, ResolveSubfolders, ::testing::ValuesIn(RootCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryRoot, RootThatIsNoFolderIsMissing)
{
    QTemporaryDir sandbox;
    const QString file = sandbox.filePath(QStringLiteral("fichier"));
    // The temporary QFile closes at once and leaves an empty regular file, a path that exists but
    // is no folder.
    QFile(file).open(QIODevice::WriteOnly);

    for (const QString& root : { sandbox.filePath(QStringLiteral("absent")), file }) {
        const auto found = MediaFolders::resolveSubfolders(root);
        ASSERT_FALSE(found);
        EXPECT_EQ(found.error().description(), "Le dossier « " + root + " » est introuvable.");
    }
}

TEST(ScanError, DescriptionsAreTheUsersTexts)
{
    EXPECT_EQ((ScanError { ScanError::Kind::subfolderMissing, "Films" }).description(),
        "Le sous‑dossier « Films » est manquant. Choisissez un dossier qui contient /Films et /Series, "
        "ou sélectionnez les deux dossiers séparément.");
    EXPECT_EQ((ScanError { ScanError::Kind::notReadable, "/x" }).description(),
        "Vimbo n'a pas le droit de lire « /x ». Autorisez l'accès dans Réglages Système › "
        "Confidentialité et sécurité.");
    EXPECT_EQ((ScanError { ScanError::Kind::noFolderConfigured, {} }).description(),
        "Aucun dossier n'est configuré. Choisissez au moins un dossier Films ou Séries.");
}

} // namespace
