// The literals the typography test reads: what a comment, a raw string, a character or a digit
// separator must not make it see, and what the compiler joins.
#include "SourceLiterals.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using SourceLiterals::Language;

namespace {

QStringList texts(const QString& source, Language language)
{
    QStringList found;
    for (const SourceLiterals::Literal& literal : SourceLiterals::in(source, language))
        found.append(u"%1:%2"_s.arg(literal.line).arg(literal.text));
    return found;
}

TEST(SourceLiterals, ReadsTheCppLiteralsAsTheCompilerDoes)
{
    const QString source = uR"(// "dans un commentaire"
/* "ailleurs" */ const auto a = QStringLiteral("Vider ?");
const int n = 65'536; const QChar c = u'"'; const char q = '\'';
const auto joined = "première ligne, "
    u"seconde \" ligne";
const auto raw = QStringLiteral(R"x(brut " ?)x"); const auto b = u"fin"_s;)"_s;

    EXPECT_EQ(texts(source, Language::cpp),
        (QStringList { u"2:Vider ?"_s, u"4:première ligne, seconde \\\" ligne"_s, u"6:fin"_s }));
}

TEST(SourceLiterals, ReadsBothQuotesOfQml)
{
    const QString source = uR"(Text {
    // text: "commenté"
    text: "Supprimer « " + title + ' » ?'
    url: "https://exemple.fr" // "après"
})"_s;

    EXPECT_EQ(texts(source, Language::qml),
        (QStringList { u"3:Supprimer « "_s, u"3: » ?"_s, u"4:https://exemple.fr"_s }));
}

} // namespace
