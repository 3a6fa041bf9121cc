#pragma once

#include <QList>
#include <QString>
#include <QStringView>

/// The string literals of a C++ or QML source file as they are written between their quotes (escape
/// sequences kept), each with the line it starts on. Comments are skipped and raw strings left out;
/// C++ literals that follow one another with only blanks between are joined, as the compiler joins
/// them.
namespace SourceLiterals {

enum class Language { cpp, qml };

struct Literal
{
    int line = 0;
    QString text;
};

[[nodiscard]] QList<Literal> in(QStringView source, Language language);

} // namespace SourceLiterals
