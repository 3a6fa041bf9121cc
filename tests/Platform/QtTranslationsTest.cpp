// Qt's own texts in French: the stock buttons of a dialog drawn without a desktop portal.
#include "Platform/QtTranslations.h"

#include "LogCapture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class QtTranslationsTest : public testing::Test
{
protected:
    // Translators installed by a test leave with it: deleting one uninstalls it.
    ~QtTranslationsTest() override
    {
        qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
        QLocale::setDefault(m_locale);
    }

    static QString cancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

private:
    const QLocale m_locale;
};

TEST_F(QtTranslationsTest, TheStockButtonsSpeakFrench)
{
    ASSERT_EQ(cancel(), u"Cancel"_s);

    EXPECT_EQ(QtTranslations::installStock(*QCoreApplication::instance()), 2);

    EXPECT_EQ(cancel(), u"Annuler"_s);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Open"), u"Ouvrir"_s);
}

// Qt's folder dialog writes each folder's date in the default locale's short form.
TEST_F(QtTranslationsTest, DatesAreWrittenInFrenchWhateverTheSystemsLanguage)
{
    QLocale::setDefault(QLocale::c());
    const QDateTime moment(QDate(2026, 12, 14), QTime(18, 45, 35));

    (void)QtTranslations::installStock(*QCoreApplication::instance());

    EXPECT_EQ(QLocale().toString(moment, QLocale::ShortFormat), u"14/12/2026 18:45"_s);
    EXPECT_EQ(QLocale().toString(moment.date(), QLocale::LongFormat), u"lundi 14 décembre 2026"_s);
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
