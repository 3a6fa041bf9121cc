// French typography in every text the program writes: a non-breaking space inside guillemets and
// before ":", ";", "!" and "?", and no line break at the hyphen of "ci-dessus" or "sous-titres". The
// rule is checked on the literals of the sources themselves, where the texts are written.
#include "Models/FrenchText.h"
#include "SourceLiterals.h"
#include "TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What French sites write, read as they write it, and the phone server's errors, which the phone's
// application reads as its protocol has them.
const QStringList OutsideTexts { u"Taille :"_s, u"Seeders :"_s, u"Pas de sous-titres"_s, u"En-têtes trop longs"_s };

QRegularExpression pattern(const QString& text)
{
    return QRegularExpression(text, QRegularExpression::UseUnicodePropertiesOption);
}

/// What is wrong with the typography of a literal, as written in the source: nothing when empty.
QStringList faults(const QString& literal)
{
    // A plain space before the mark, unless it stands in code ("key = ?", "(?, ?)").
    static const QRegularExpression spaceBeforeMark
        = pattern(uR"((?:^|(?<=[^\s=,(<>+*/|&\-\\])) (?=[:;!?](?:$|[\s"'»)….,\\])))"_s);
    static const QRegularExpression looseOpening = pattern(u"«(?=[ \\w%])"_s);
    static const QRegularExpression looseClosing = pattern(u"(?<=[ \\w%.)…])»"_s);
    // Compounds of a pronoun or a particle: "vérifiez-la", "ci-dessus", "sous-titres", "peut-être".
    static const QRegularExpression breakableCompound = pattern(
        uR"((?<![\w\-./@])(?:\w+-(?:ci|là|vous|la|le|les|en|moi|toi|lui|nous|y|même|mêmes|dessus|dessous|ce|il|elle|on|être|delà|dire)|(?:[Ss]ous|[Cc]i|[Aa]u|[Aa]rrière|[Bb]ande|[Rr]endez|[Pp]eut|[Kk]ilo|[Ee]n|[Cc]elui|[Cc]elle|[Cc]eux|[Ll]ui|[Ee]lle|[Ee]ux|[Vv]ous|[Ss]oi|[Nn]ous|[Ee]st|[Mm]ois|à)-[a-zà-ÿœ]+)(?![\w\-]))"_s);

    QStringList found;
    if (OutsideTexts.contains(literal))
        return found;
    if (literal.contains(spaceBeforeMark))
        found.append(u"espace sécable avant : ; ! ?"_s);
    if (literal.contains(looseOpening) || literal.contains(looseClosing))
        found.append(u"guillemet sans espace insécable"_s);
    // Names and keys hold no space; a sentence is laid out, and may wrap at a hyphen.
    if (literal.contains(u' ') && literal.contains(breakableCompound))
        found.append(u"trait d'union sécable"_s);
    return found;
}

struct LiteralCase
{
    const char* name;
    QString literal;
    bool fault;
};

class FrenchTypographyRuleTest : public testing::TestWithParam<LiteralCase>
{
};

TEST_P(FrenchTypographyRuleTest, TellsALiteralThatCanBreakWrong)
{
    EXPECT_EQ(!faults(GetParam().literal).isEmpty(), GetParam().fault) << GetParam().literal.toStdString();
}

const QString nbsp(FrenchText::NoBreakSpace);
const QString nbHyphen(FrenchText::NoBreakHyphen);

INSTANTIATE_TEST_SUITE_P(Literals, FrenchTypographyRuleTest,
    testing::Values(LiteralCase { "plainSpaceBeforeQuestion", u"On regarde quoi ?"_s, true },
        LiteralCase { "noBreakSpaceBeforeQuestion", u"On regarde quoi"_s + nbsp + u"?"_s, false },
        LiteralCase { "plainSpaceBeforeColon", u"Clé TMDB nécessaire : aucun serveur"_s, true },
        LiteralCase { "colonAtTheEnd", u"Revenir : "_s, true },
        LiteralCase { "colonAfterAValue", u" : vérifiez la connexion."_s, true },
        LiteralCase { "semicolon", u"réduite ; le relancer"_s, true },
        LiteralCase { "exclamation", u"Aucune donnée trouvée !"_s, true },
        LiteralCase { "sqlParameter", u"SELECT value FROM kv WHERE key = ? LIMIT 1;"_s, false },
        LiteralCase { "sqlList", u"VALUES (?, ?)"_s, false },
        LiteralCase { "address", u"https://example.org/?q=1"_s, false },
        LiteralCase { "openingWithPlainSpace", u"suivez « Obtenir"_s, true },
        LiteralCase { "closingWithPlainSpace", u"une clé »"_s, true },
        LiteralCase { "openingAtTheEnd", u"Supprimer «"_s, false },
        LiteralCase { "openingAgainstAWord", u"«Films"_s, true },
        LiteralCase { "heldGuillemets", u"«"_s + nbsp + u"Films"_s + nbsp + u"»"_s, false },
        LiteralCase { "guillemetsInAPattern", uR"([\"«»“”])"_s, false },
        LiteralCase { "compoundInASentence", u"ajoutez-le ci-dessus."_s, true },
        LiteralCase { "heldCompound", u"ajoutez"_s + nbHyphen + u"le ci"_s + nbHyphen + u"dessus."_s, false },
        LiteralCase { "subtitlesInASentence", u"Chercher des sous-titres"_s, true },
        LiteralCase { "aFolderName", u"sous-titres"_s, false },
        LiteralCase { "aPackageName", u"Installez le paquet transmission-daemon."_s, false },
        LiteralCase { "aLanguageTag", u"Langue en-US préférée"_s, false },
        LiteralCase { "aDottedName", u"catégorie com.vimbo.app.sous-titres active"_s, false },
        LiteralCase { "whatASiteWrites", u"Taille :"_s, false }),
    [](const testing::TestParamInfo<LiteralCase>& info) { return info.param.name; });

TEST(FrenchTypographyTest, EveryLiteralOfTheProgramKeepsItsPunctuationAndCompoundsTogether)
{
    QStringList wrong;
    QDirIterator files(TestPaths::sources(), { u"*.cpp"_s, u"*.h"_s, u"*.qml"_s }, QDir::Files,
        QDirIterator::Subdirectories);
    int scanned = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const auto language
            = path.endsWith(u".qml"_s) ? SourceLiterals::Language::qml : SourceLiterals::Language::cpp;
        for (const SourceLiterals::Literal& literal : SourceLiterals::in(QString::fromUtf8(file.readAll()), language)) {
            const QStringList found = faults(literal.text);
            if (!found.isEmpty())
                wrong.append(u"%1:%2: %3 — %4"_s.arg(path.mid(TestPaths::sources().size() + 1))
                                 .arg(literal.line)
                                 .arg(found.join(u", "_s), literal.text));
        }
        ++scanned;
    }
    EXPECT_GT(scanned, 500) << "the sources were found";
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

} // namespace
