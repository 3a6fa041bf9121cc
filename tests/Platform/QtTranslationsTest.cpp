// Qt's own texts in French: the stock buttons of a dialog drawn without a desktop portal.
#include "Platform/QtTranslations.h"

#include "LogCapture.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class QtTranslationsTest : public testing::Test
{
protected:
    // Translators installed by a test leave with it: deleting one uninstalls it.
    ~QtTranslationsTest() override { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>()); }

    static QString cancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }
};

TEST_F(QtTranslationsTest, TheStockButtonsSpeakFrench)
{
    ASSERT_EQ(cancel(), u"Cancel"_s);

    EXPECT_EQ(QtTranslations::installStock(*QCoreApplication::instance()), 2);

    EXPECT_EQ(cancel(), u"Annuler"_s);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Open"), u"Ouvrir"_s);
}

TEST_F(QtTranslationsTest, AMissingCatalogueIsLoggedAndTheOthersStillInstalled)
{
    LogCapture log;

    const int installed = QtTranslations::install(*QCoreApplication::instance(), { u"qtbase"_s, u"qtabsent"_s },
        QLibraryInfo::path(QLibraryInfo::TranslationsPath));

    EXPECT_EQ(installed, 1);
    EXPECT_EQ(cancel(), u"Annuler"_s);
    EXPECT_TRUE(log.contains(u"qtabsent"_s));
}

} // namespace
